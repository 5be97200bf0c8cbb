#pragma once
#include <QDialog>

class CPictureEx;

// The borderless box with an animated picture that covers the middle of its
// parent while a session is being prepared. White is its transparent colour:
// only the picture's other pixels show. Its owner makes it once, hidden, as its
// child, and covers and uncovers with it as often as it is busy.
class CBusyDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 353;
    static constexpr int kPictureId = 1025;
    static constexpr int kAnimationId = 354;

    explicit CBusyDlg(QWidget* parent);
    ~CBusyDlg() override;

    // Starts the picture (loaded on the first cover) and shows the box, modeless,
    // centred on its parent. A picture that cannot be loaded leaves the box empty.
    void Cover();
    // Stops the picture and hides the box.
    void Uncover();
    bool IsCovering() const { return !isHidden(); }
    // Puts the box's centre on the parent's centre, in screen coordinates.
    void CentreOnParent();

    int TemplateId() const { return kTemplateId; }
    QWidget* ParentWindow() const { return m_parent; }
    CPictureEx* Picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColourKey();
    void LoadPicture();

    QWidget* m_parent;
    CPictureEx* m_picture;
    bool m_pictureLoaded = false;
};
