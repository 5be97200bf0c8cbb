/*
 * Speaks the fastboot command protocol over a Transport. Each command is one write, then packets
 * are read until a final answer; INFO and TEXT lines go to the notice callback, and FAIL becomes
 * an error naming the command. download announces the total size in eight hex digits, requires
 * DATA with that exact size, streams the parts in packets of at most dataPacketBytes, then waits
 * for OKAY.
 */
#include "engine-fastboot/FastbootClient.h"

#include <cstdio>

namespace marlow::fastboot {

using Kind = FastbootResponse::Kind;

FastbootClient::FastbootClient(Transport& transport, Limits limits, Notice notice)
    : m_transport(transport), m_limits(limits), m_notice(std::move(notice))
{
}

Status FastbootClient::send(const std::string& command)
{
    // The error quotes only the first 64 characters of the command.
    if (command.size() > kMaxCommandBytes)
        return Status::failure("command too long: " + command.substr(0, 64));
    const auto* bytes = reinterpret_cast<const unsigned char*>(command.data());
    // The read timeout also bounds each write.
    if (Status sent = m_transport.write({bytes, command.size()}, m_limits.readTimeout); !sent)
        return Status::failure(command + ": " + sent.error());
    return succeeded();
}

Result<FastbootResponse> FastbootClient::readFinal(const std::string& command, bool dataExpected)
{
    using Final = Result<FastbootResponse>;
    // notices counts INFO and TEXT packets: with maxNotices 2, up to three such lines are read and
    // passed on, and the fourth iteration fails without reading.
    for (int notices = 0;; ++notices) {
        if (notices > m_limits.maxNotices)
            return Final::failure(command + ": the device sent more than " + std::to_string(m_limits.maxNotices)
                                  + " INFO/TEXT lines without an answer");
        Result<std::vector<unsigned char>> packet = m_transport.read(kMaxResponseBytes, m_limits.readTimeout);
        if (!packet)
            return Final::failure(command + ": " + packet.error());
        Result<FastbootResponse> response = FastbootResponse::parse(*packet);
        if (!response)
            return Final::failure(command + ": " + response.error());
        switch (response->kind) {
        case Kind::Info:
        case Kind::Text:
            if (m_notice)
                m_notice(response->text);
            continue;
        case Kind::Fail:
            // A FAIL with empty text reads "no reason given".
            return Final::failure(command + " failed: " + (response->text.empty() ? "no reason given" : response->text));
        case Kind::Data:
            // DATA is a legal answer only to a download command.
            if (!dataExpected)
                return Final::failure(command + ": the device asked for data no command offered");
            return response;
        case Kind::Okay:
            return response;
        }
    }
}

Result<std::string> FastbootClient::command(const std::string& text)
{
    if (Status sent = send(text); !sent)
        return Result<std::string>::failure(sent.error());
    Result<FastbootResponse> final = readFinal(text, false);
    if (!final)
        return Result<std::string>::failure(final.error());
    // The text of OKAY is the result, so getvar returns the variable's value from it.
    return final->text;
}

Result<std::string> FastbootClient::getvar(const std::string& name)
{
    return command("getvar:" + name);
}

Status FastbootClient::download(const std::vector<std::span<const unsigned char>>& parts)
{
    uint64_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    // The size must fit the eight hex digits: 1048576 bytes gives "download:00100000".
    if (total > 0xFFFFFFFFu)
        return Status::failure("a download of " + std::to_string(total) + " bytes does not fit the protocol");
    char command[32];
    std::snprintf(command, sizeof command, "download:%08x", unsigned(total));
    if (Status sent = send(command); !sent)
        return sent;
    Result<FastbootResponse> ready = readFinal(command, true);
    if (!ready)
        return Status::failure(ready.error());
    // readFinal with data expected also accepts OKAY, which is refused here.
    if (ready->kind != Kind::Data)
        return Status::failure(std::string(command) + ": the device answered OKAY instead of DATA");
    if (ready->dataSize != total)
        return Status::failure(std::string(command) + ": the device asked for " + std::to_string(ready->dataSize)
                               + " bytes, not the " + std::to_string(total) + " offered");
    for (std::span<const unsigned char> part : parts)
        while (!part.empty()) {
            // The parts go out back to back in packets: a 2.5 MiB part with 1 MiB packets is sent
            // as 1, 1 and 0.5 MiB.
            const std::size_t size = std::min(part.size(), m_limits.dataPacketBytes);
            if (Status written = m_transport.write(part.first(size), m_limits.readTimeout); !written)
                return Status::failure("sending data: " + written.error());
            part = part.subspan(size);
        }
    // After the last byte the device must answer OKAY; a second DATA fails because no data is
    // expected now.
    Result<FastbootResponse> done = readFinal(command, false);
    return done ? succeeded() : Status::failure(done.error());
}

} // namespace marlow::fastboot
