#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QAbstractButton;
class QPropertyAnimation;
class QPushButton;
class QToolButton;
class QWidget;
class VLDocument;

// The base of every workspace section: a header with a disclosure triangle and a bold title
// above a content area that opens and closes with an animation. The open height is kept in
// the view state under the identifier followed by "Contentheight".
class VLDisclosureViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double closingHeight READ closingHeight WRITE setClosingHeight)

public:
    explicit VLDisclosureViewController(VLDocument* document, QObject* parent = nullptr);
    ~VLDisclosureViewController() override;

    VLDocument* document() const { return m_document; }

    // Builds the panel around content; it starts open at content's present height.
    void loadView(QWidget* content);
    QWidget* view() const { return m_view; }
    QWidget* headerView() const { return m_headerView; }
    QAbstractButton* disclosureButton() const;
    QAbstractButton* titleTextButton() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Names the panel in the view state; a panel without one keeps no state.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    double contentHeight() const { return m_contentHeight; }
    // Takes effect at once while open, at the next opening while closed.
    void setContentHeight(double height);
    // The content area's present height: contentHeight() when open, 0 when closed.
    double closingHeight() const;
    // The least height at which the content's layout fits its controls.
    double contentMinimumHeight() const;

    bool isPanelExpanded() const { return !m_disclosureIsClosed; }
    void setIsPanelExpanded(bool expanded);
    bool isAnimating() const { return m_inAnimation; }
    void showPanel();
    void hidePanel();
    // Opens or closes with an animation, after ending any edit in the panel's window.
    void toggleDisclosure();

    virtual void reloadData();
    virtual QVariantMap viewState() const;
    virtual void setViewState(const QVariantMap& state);
    // Asked before the panel's workspace is hidden.
    virtual bool canHideView() const;

private:
    QString contentHeightKey() const;
    void setClosingHeight(double height);
    void setOpenState(bool open);

    VLDocument* m_document = nullptr;
    QPointer<QWidget> m_view;
    QWidget* m_headerView = nullptr;
    QToolButton* m_disclosureButton = nullptr;
    QPushButton* m_titleTextButton = nullptr;
    QWidget* m_contentArea = nullptr;
    QPointer<QPropertyAnimation> m_heightAnimation;
    QString m_title;
    QString m_identifier;
    double m_contentHeight = 0;
    int m_animationGeneration = 0;
    bool m_disclosureIsClosed = false;
    bool m_inAnimation = false;
};
