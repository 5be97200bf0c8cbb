#pragma once
#include "engine-shared/FileHandle.h"
#include "engine-shared/FlashItem.h"
#include "engine-shared/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace marlow {

// Writes a phone's images at the phone's speed, breaks off where the phone is
// set to fail, reads each piece back and compares it while it is still in the
// cache, and gives way at once when stopped.
class StorageWriter {
public:
    struct Setup {
        std::filesystem::path storage;
        uint64_t totalBytes = 0;
        uint64_t bytesPerSecond = 0;
        std::optional<int> failAtPercent;
        std::optional<int> corruptAtPercent;
    };

    StorageWriter(Setup setup, std::stop_token stop, std::function<bool()> phonePresent,
                  std::function<void(uint64_t done)> onProgress);

    Status write(const FlashItem& item);

private:
    Status writePiece(const FlashItem& item, const FileHandle& file, std::size_t at, std::size_t size);
    Status spoilIfDue(const FileHandle& file, std::span<const unsigned char> piece, std::size_t at);
    Status readBack(const FlashItem& item, const FileHandle& file, std::span<const unsigned char> piece, std::size_t at);
    Status checkLength(const FlashItem& item, const FileHandle& file) const;
    Status interrupted(const FlashItem& item, const std::string& ioError) const;
    std::size_t chunkSize() const;
    void keepPace();

    Setup m_setup;
    std::stop_token m_stop;
    std::function<bool()> m_phonePresent;
    std::function<void(uint64_t)> m_onProgress;
    std::optional<uint64_t> m_failAt;
    std::optional<uint64_t> m_corruptAt;
    std::vector<unsigned char> m_readBack;
    uint64_t m_done = 0;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace marlow
