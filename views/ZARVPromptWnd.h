#pragma once
#include "config/PublicFunction.h"
#include "download/relays/IPromptList.h"
#include "widgets/ImageList.h"

#include <QWidget>

class CCustomToolBar;
class CMessageListView;
class GeneralMessageModel;

// The prompt window under the cell views: the general message list with the
// time, a picture for the level and the text of each message, and a small bar
// that saves the list to a text file or clears it.
class CZARVPromptWnd : public QWidget, public IPromptList {
    Q_OBJECT

public:
    static constexpr int kListId = 9000;
    enum CommandId { ID_SAVE = 500, ID_CLEAR = 501 };
    // Level pictures in image order: information, success, error.
    static constexpr int kInformationImage = 352;
    static constexpr int kSuccessImage = 349;
    static constexpr int kErrorImage = 348;
    static constexpr int kSaveImage = 322;
    static constexpr int kClearImage = 323;

    // Chooses its texts by the language in force now.
    explicit CZARVPromptWnd(QWidget* parent = nullptr);
    ~CZARVPromptWnd() override;

    // On the window's thread only: a worker's line reaches it through the
    // controller, which hands it to this thread.
    void AddMessage(const QString& text, MessageLevel level) override;
    void OnCommand(int commandId);

    const GeneralMessageModel& Messages() const { return *m_messages; }
    CMessageListView* List() const { return m_list; }
    CCustomToolBar* ToolBar() const { return m_toolbar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildList();
    void Save();
    void Clear();

    GeneralMessageModel* m_messages;
    CMessageListView* m_list;
    CCustomToolBar* m_toolbar;
    CPublicFunction m_utilities;
    CImageList m_levelImages;
};
