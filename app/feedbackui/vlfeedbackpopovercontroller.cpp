/*
 * Runs the feedback form from opening to hand-over. The static showForButton finds or makes the
 * shared controller, and the member of the same name takes the screenshot, resets the form for the
 * kind and shows it. m_attachments is the one list of files: the buttons, the screenshot box,
 * drops and the token field's delegate calls change it and then call refreshAttachments, which
 * rebuilds the tokens from it. Send checks the form and the web service, queues a VLFeedbackTask
 * and closes the popover; popoverDidClose then gives up the shared pointer and schedules the
 * controller's deletion.
 */
#include "app/feedbackui/vlfeedbackpopovercontroller.h"

#include "app/feedback/feedbackkind.h"
#include "app/feedback/vlfeedbacktask.h"
#include "app/feedbackui/vlfeedbackattachmentitem.h"
#include "app/tasks/vltasklist.h"
#include "app/web/webservice.h"
#include "controls/accessiblerole.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/vlpopover.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int contentWidth = 420;
constexpr int attachmentsHeight = 46;
constexpr double screenShotCompression = 0.85;
const QString uriListType = u"text/uri-list"_s;

// Returned by reference so that callers can replace the pointer. As a QPointer it also turns null
// by itself when the controller is destroyed along with its task list.
QPointer<VLFeedbackPopoverController>& sharedInstance()
{
    static QPointer<VLFeedbackPopoverController> controller;
    return controller;
}

QString popoverText(const QString& key)
{
    return Strings::text(u"VLFeedbackPopoverStrings"_s, key);
}

// The popover shows any kind but praise and criticism as a support request.
const FeedbackKind& kindOfPopover(qint32 type)
{
    // A null lookup falls back to the support request, so callers can use the reference without a
    // check.
    const FeedbackKind* kind = feedback::kind(type);
    return kind ? *kind : *feedback::kind(feedback::SupportRequest);
}

// The local files among the URLs of pasteboard data.
QList<QUrl> fileUrls(const QMimeData& data)
{
    QList<QUrl> urls = data.urls();
    // A task takes its attachments as local paths, and toLocalFile gives an empty string for any
    // other URL.
    urls.removeIf([](const QUrl& url) { return !url.isLocalFile(); });
    return urls;
}

} // namespace

VLFeedbackPopoverController* VLFeedbackPopoverController::sharedFeedbackController()
{
    return sharedInstance();
}

void VLFeedbackPopoverController::showForButton(QWidget* button, qint32 type, VLTaskList& tasks)
{
    QPointer<VLFeedbackPopoverController>& controller = sharedInstance();
    // Null before the first opening and again after a close. A controller that is still open is
    // reused, and the call below resets its form.
    if (!controller)
        controller = new VLFeedbackPopoverController(tasks);
    controller->showForButton(button, type);
}

// An open popover goes at the latest with the task list it sends to.
VLFeedbackPopoverController::VLFeedbackPopoverController(VLTaskList& tasks)
    : QObject(&tasks)
    , m_tasks(tasks)
    , m_content(new QWidget)
    , m_ivSmiley(new QLabel)
    , m_lblTitle(new QLabel)
    , m_lblDescription(new QLabel)
    , m_edtMessage(new QPlainTextEdit)
    , m_lblAttachments(new QLabel(popoverText(u"Attachments"_s)))
    , m_cbIncludeScreenshot(new QCheckBox(popoverText(u"IncludeScreenshot"_s)))
    , m_attachmentsScrollView(new QScrollArea)
    , m_tvAttachments(new RWTokenField)
    , m_hlAttachments(kx::makeSeparatorLine())
    , m_btnAddAttachment(new QPushButton(u"+"_s))
    , m_btnDeleteAttachment(new QPushButton(u"\u2212"_s))
    , m_cbIncludeEmail(new QCheckBox(popoverText(u"IncludeEmail"_s)))
    , m_edtEmail(new QLineEdit)
    , m_lblNotice(new QLabel)
    , m_btnSend(new QPushButton(popoverText(u"Send"_s)))
    , m_popover(new VLPopover(m_content, this))
{
    // Members are initialised in the header's order of declaration, so m_content has to stay
    // declared before m_popover, whose constructor takes it.
    m_content->setWindowTitle(popoverText(u"WindowTitle"_s));
    m_ivSmiley->setFixedSize(32, 32);
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_lblTitle->setFont(titleFont);
    m_lblDescription->setText(popoverText(u"Description"_s));
    m_lblDescription->setWordWrap(true);
    // Otherwise Tab would type a tab character, and the keyboard could not move on from the
    // message with it.
    m_edtMessage->setTabChangesFocus(true);
    m_edtMessage->setFixedHeight(110);
    // Screen readers name the fields, which have no labels of their own beside them.
    m_edtMessage->setAccessibleName(popoverText(u"MessageFieldName"_s));
    m_tvAttachments->setAccessibleName(popoverText(u"AttachmentsFieldName"_s));
    m_edtEmail->setAccessibleName(popoverText(u"EmailFieldName"_s));

    m_attachmentsScrollView->setWidget(m_tvAttachments);
    m_attachmentsScrollView->setWidgetResizable(true);
    m_attachmentsScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentsScrollView->setFrameShape(QFrame::NoFrame);
    // The keyboard goes to the tokens, not to the area around them.
    m_attachmentsScrollView->setFocusPolicy(Qt::NoFocus);
    m_attachmentsScrollView->setFixedHeight(attachmentsHeight);
    for (QPushButton* button : {m_btnAddAttachment, m_btnDeleteAttachment})
        button->setFixedSize(24, 22);
    m_btnAddAttachment->setToolTip(popoverText(u"AddAttachmentTooltip"_s));
    m_btnDeleteAttachment->setToolTip(popoverText(u"DeleteAttachmentTooltip"_s));
    m_edtEmail->setPlaceholderText(popoverText(u"EmailPlaceholder"_s));
    // A notice may name the web-service setting.
    m_lblNotice->setTextFormat(Qt::PlainText);
    m_lblNotice->setWordWrap(true);
    m_lblNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblNotice->setStyleSheet(u"color: palette(placeholder-text)"_s);
    m_btnSend->setDefault(true);

    auto* header = new QGridLayout;
    header->addWidget(m_ivSmiley, 0, 0, 2, 1, Qt::AlignTop);
    header->addWidget(m_lblTitle, 0, 1);
    header->addWidget(m_lblDescription, 1, 1);
    header->setColumnStretch(1, 1);
    header->setHorizontalSpacing(10);
    auto* attachmentsHeader = new QHBoxLayout;
    attachmentsHeader->addWidget(m_lblAttachments);
    attachmentsHeader->addStretch();
    attachmentsHeader->addWidget(m_cbIncludeScreenshot);
    auto* attachmentButtons = new QHBoxLayout;
    attachmentButtons->setSpacing(0);
    attachmentButtons->addWidget(m_btnAddAttachment);
    attachmentButtons->addWidget(m_btnDeleteAttachment);
    attachmentButtons->addStretch();
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_lblNotice, 1);
    footer->addWidget(m_btnSend);
    // The widgets were made without parents. This layout is installed on m_content, so adding them
    // and the nested rows to it makes them children of the content.
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(14, 12, 14, 14);
    column->addLayout(header);
    column->addSpacing(4);
    column->addWidget(m_edtMessage);
    column->addLayout(attachmentsHeader);
    column->addWidget(m_attachmentsScrollView);
    column->addWidget(m_hlAttachments);
    column->addLayout(attachmentButtons);
    column->addWidget(m_cbIncludeEmail);
    column->addWidget(m_edtEmail);
    column->addLayout(footer);
    // Needs the layout installed above, which it activates and measures.
    fitContent();

    // These states last until the first opening, when showForButton sets its own for the kind.
    m_cbIncludeScreenshot->setChecked(true);
    m_cbIncludeEmail->setChecked(false);
    m_edtEmail->setEnabled(false);
    m_btnSend->setEnabled(false);
    m_tvAttachments->setDelegate(this);
    // The same type under which tokenFieldDidPerformDragOperation unpacks the dropped bytes.
    m_tvAttachments->setAcceptedPBoardType(uriListType);

    m_popover->setBehavior(KXPopover::SemiTransient);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);

    // textChanged also fires for changes made in code, so clearing a field updates the Send button
    // too.
    connect(m_edtMessage, &QPlainTextEdit::textChanged, this,
            &VLFeedbackPopoverController::controlTextDidChange);
    connect(m_edtEmail, &QLineEdit::textChanged, this,
            &VLFeedbackPopoverController::controlTextDidChange);
    // The boxes use clicked, which setChecked does not emit. Code can therefore set them without
    // running the handlers, and has to bring the email field and the attachments in line itself.
    connect(m_cbIncludeEmail, &QCheckBox::clicked, this,
            &VLFeedbackPopoverController::onIncludeEmailClicked);
    connect(m_cbIncludeScreenshot, &QCheckBox::clicked, this,
            &VLFeedbackPopoverController::onIncludeScreenshotClicked);
    connect(m_btnAddAttachment, &QPushButton::clicked, this,
            &VLFeedbackPopoverController::onAddAttachment);
    connect(m_btnDeleteAttachment, &QPushButton::clicked, this,
            &VLFeedbackPopoverController::onDeleteAttachment);
    connect(m_btnSend, &QPushButton::clicked, this, &VLFeedbackPopoverController::onBtnSendClicked);
}

VLFeedbackPopoverController::~VLFeedbackPopoverController()
{
    // The token field goes with the popover's content, while this delegate still exists.
    delete m_popover;
}

KXPopover* VLFeedbackPopoverController::popover() const
{
    return m_popover;
}

void VLFeedbackPopoverController::showForButton(QWidget* button, qint32 type)
{
    if (!button)
        return;
    // Comes first because the screenshot box is enabled below by whether this left an item.
    takeScreenShot(button->window());
    // A reused controller may still hold the files of the form it showed before.
    m_attachments.clear();
    refreshAttachments();

    // Set before the fields are cleared, since clearing them can run canSend, which reads it. The
    // number is kept as passed even when the form shows the support request in its place.
    m_type = type;
    const FeedbackKind& kind = kindOfPopover(type);
    m_lblTitle->setText(popoverText(kind.titleKey));
    m_ivSmiley->setPixmap(QPixmap::fromImage(kx::imageNamed(kind.smileyImage))
                              .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_lblDescription->setText(popoverText(kind.descriptionKey));
    // A kind that requires an address has its box ticked and locked, so the user cannot untick it;
    // for other kinds it starts unticked and free.
    m_cbIncludeEmail->setChecked(kind.requiresEmail);
    m_cbIncludeEmail->setEnabled(!kind.requiresEmail);
    // Set by hand, as setChecked does not run onIncludeEmailClicked.
    m_edtEmail->setEnabled(kind.requiresEmail);

    m_edtMessage->clear();
    m_edtEmail->clear();
    m_cbIncludeScreenshot->setChecked(false);
    m_cbIncludeScreenshot->setEnabled(m_screenShotItem != nullptr);
    m_lblNotice->clear();
    m_btnSend->setEnabled(false);
    m_btnDeleteAttachment->setEnabled(false);

    // Has to follow the new description, whose wrapped lines change the height.
    fitContent();
    m_popover->showRelativeToRectOfViewPreferredEdge({}, button, KXPopoverBackgroundView::MinYEdge);
    m_edtMessage->setFocus();
}

// The description wraps, so its kind decides the height.
void VLFeedbackPopoverController::fitContent()
{
    // Redoes the layout with the current texts first, so that heightForWidth does not answer from
    // an outdated one.
    m_content->layout()->activate();
    m_content->resize(contentWidth, m_content->heightForWidth(contentWidth));
}

bool VLFeedbackPopoverController::popoverVisible() const
{
    return m_popover->isShown();
}

void VLFeedbackPopoverController::hidePopover()
{
    if (popoverVisible())
        m_popover->close();
}

void VLFeedbackPopoverController::popoverDidClose(KXPopover*)
{
    // The comparison keeps a controller that is not the shared one from clearing another's entry.
    // Once cleared, the next opening makes a new controller.
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
    // Not deleted at once, because the destructor deletes m_popover, which may still be running
    // the code that made this call.
    deleteLater();
}

// The window as it looks now, kept as a JPEG file of a private folder of its own, so that a
// later opening never replaces the file of feedback still waiting to be sent.
void VLFeedbackPopoverController::takeScreenShot(QWidget* window)
{
    m_screenShot = window->grab().toImage();
    // Dropped before the first check, so each early return below leaves null and showForButton
    // disables the box.
    m_screenShotItem.reset();
    const QString folder = kx::pathForTemporaryFile(u"screenshot"_s, {});
    if (m_screenShot.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // QSaveFile puts the file in place only on commit, so a failed write leaves no half-written
    // JPEG under this name.
    QSaveFile file(folder + u"/velmora_screenshot.jpg"_s);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(kx::jpgDataWithCompression(m_screenShot, screenShotCompression)) < 0 ||
        !file.commit())
        return;
    m_screenShotItem =
        std::make_shared<VLFeedbackAttachmentItem>(QUrl::fromLocalFile(file.fileName()));
}

// The address counts only for a kind that requires one. With a message typed and an invalid
// address, a support request is held back, while a kind without that requirement can be sent.
bool VLFeedbackPopoverController::canSend() const
{
    if (kx::isNullOrEmpty(m_edtMessage->toPlainText()))
        return false;
    return !kindOfPopover(m_type).requiresEmail || kx::isValidEmail(m_edtEmail->text());
}

void VLFeedbackPopoverController::controlTextDidChange()
{
    m_btnSend->setEnabled(canSend());
}

void VLFeedbackPopoverController::onIncludeEmailClicked()
{
    const bool include = m_cbIncludeEmail->isChecked();
    // Unticking also empties the field, so an address typed earlier does not come back when the
    // box is ticked again.
    m_edtEmail->setEnabled(include);
    if (include)
        m_edtEmail->setFocus();
    else
        m_edtEmail->clear();
}

void VLFeedbackPopoverController::onIncludeScreenshotClicked()
{
    if (!m_screenShotItem)
        return;
    // The box has already changed when clicked arrives, so this is the new state.
    if (m_cbIncludeScreenshot->isChecked()) {
        // The shared item itself is added, not a copy, so that removeAll below finds it by
        // pointer.
        m_attachments.append(m_screenShotItem);
        refreshAttachments();
        // Has to follow the refresh, which gives the field the token to scroll to.
        m_tvAttachments->scrollRepresentedObjectIntoView(m_screenShotItem);
    } else {
        m_attachments.removeAll(m_screenShotItem);
        refreshAttachments();
    }
}

void VLFeedbackPopoverController::onAddAttachment()
{
    auto* panel = new QFileDialog(m_popover->popoverWindow(), popoverText(u"AddAttachmentTitle"_s));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the files arrive through this signal. With this controller as the
    // receiver, the connection ends if the controller goes first.
    connect(panel, &QFileDialog::urlsSelected, this, &VLFeedbackPopoverController::addAttachments);
    panel->open();
}

// Makes a new item for each URL without looking for duplicates, so a file chosen twice is listed
// twice. The tokens are rebuilt once, after the last file.
void VLFeedbackPopoverController::addAttachments(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        m_attachments.append(std::make_shared<VLFeedbackAttachmentItem>(url));
    refreshAttachments();
}

void VLFeedbackPopoverController::onDeleteAttachment()
{
    removeAttachments(m_tvAttachments->selectedRepresentedObjects());
}

bool VLFeedbackPopoverController::tokenFieldDeleteRepresentedObjects(
    RWTokenField*, const QList<RWTokenObject>& objects)
{
    // Only the list is changed here; the tokens follow when removeAttachments refreshes the field.
    removeAttachments(objects);
    return true;
}

bool VLFeedbackPopoverController::tokenFieldDeleteTokenWithRepresentedObject(
    RWTokenField*, const RWTokenObject& object)
{
    removeAttachments({object});
    return true;
}

// The common end of the delete button and both delegate calls. An empty list returns early and
// leaves the tokens as they are.
void VLFeedbackPopoverController::removeAttachments(const QList<RWTokenObject>& objects)
{
    if (objects.isEmpty())
        return;
    for (const RWTokenObject& object : objects) {
        m_attachments.removeIf([&object](const Attachment& item) { return item == object; });
        // Unticks the box when its token is deleted, so that box and list agree. The clicked
        // handler does not run for this, and the item is kept, so the user can tick the box again.
        if (m_screenShotItem && object == m_screenShotItem)
            m_cbIncludeScreenshot->setChecked(false);
    }
    refreshAttachments();
}

void VLFeedbackPopoverController::tokenFieldSelectionDidChange(RWTokenField*)
{
    m_btnDeleteAttachment->setEnabled(!m_tvAttachments->selectedIndexes().empty());
}

std::optional<bool>
VLFeedbackPopoverController::tokenFieldAcceptDragOperation(RWTokenField*, const QMimeData* data)
{
    // One local file among the URLs is enough: a drag of two files and a web link is accepted, and
    // the drop then adds the two files. Null data is refused.
    return data && !fileUrls(*data).isEmpty();
}

void VLFeedbackPopoverController::tokenFieldDidPerformDragOperation(RWTokenField*,
                                                                    const QByteArray& data)
{
    // The drop arrives as raw bytes. Wrapping them in QMimeData again lets Qt parse the URI list
    // and fileUrls filter it as it did for the drag.
    QMimeData dropped;
    dropped.setData(uriListType, data);
    addAttachments(fileUrls(dropped));
}

// Has to run after each change to m_attachments, as the field shows the list passed here. The
// separator appears only when the tokens need more height than the area has: with 46 available, a
// need of 46 hides it and 47 shows it.
void VLFeedbackPopoverController::refreshAttachments()
{
    QList<RWTokenObject> objects;
    objects.reserve(m_attachments.size());
    for (const Attachment& item : std::as_const(m_attachments))
        objects.append(item);
    m_tvAttachments->setObjectValue(objects);
    // Read again after the tokens were replaced, since the earlier selection may be gone.
    m_btnDeleteAttachment->setEnabled(!m_tvAttachments->selectedIndexes().empty());
    // The viewport's own height may not be laid out yet; the area's fixed height decides it.
    m_hlAttachments->setHidden(m_attachmentsScrollView->maximumViewportSize().height() >=
                               m_tvAttachments->neededSize().height());
}

void VLFeedbackPopoverController::onBtnSendClicked()
{
    if (!canSend())
        return;
    WebService::Problem problem = WebService::Problem::None;
    // Called for the problem alone. Checking before anything is queued leaves the form open with
    // the user's text, and the notice tells why.
    WebService::urlForPath(VLFeedbackTask::servicePath, &problem);
    if (problem != WebService::Problem::None) {
        m_lblNotice->setText(WebService::errorForProblem(problem).localizedDescription());
        return;
    }
    auto task = std::make_shared<VLFeedbackTask>();
    task->setType(m_type);
    task->setMessage(m_edtMessage->toPlainText());
    QStringList paths;
    // The task gets paths, not the items, so it does not depend on this controller, which closing
    // gives up.
    for (const Attachment& item : std::as_const(m_attachments))
        paths.append(item->url().toLocalFile());
    task->setAttachments(paths);
    // An empty field is left out even with the box ticked.
    if (m_cbIncludeEmail->isChecked() && !m_edtEmail->text().isEmpty())
        task->setEmailAddress(m_edtEmail->text());
    m_tasks.addVLTask(task);
    m_attachments.clear();
    refreshAttachments();
    // Comes last, since closing leads to popoverDidClose, which gives up this controller.
    hidePopover();
}
