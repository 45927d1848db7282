#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QStackedWidget;

// A participant's picture chooser: a picture from a file or dropped on it, shown in a circle
// zoomed to fit. It opens window-modal, in the crop with a picture, else at the file choice.
// OK hands on outputImage(), which is null when the user chose no picture.
class PictureChooser : public QDialog
{
    Q_OBJECT

public:
    // Neither side of the output is longer.
    static constexpr int maximumOutputSize = 400;

    explicit PictureChooser(QWidget* parent);
    ~PictureChooser() override;

    void openWithImage(const QImage& image);
    QImage inputImage() const { return m_inputImage; }
    // A new input; null goes back to the file choice.
    void setInputImage(const QImage& image);
    // The square the circle crops from the middle of the input, scaled down to the maximum.
    QImage outputImage() const;
    // That square as the crop view paints it: scaled to the view once; null without input.
    const QImage& shownPicture() const;

    // Reads the picture file (or dropped picture) within the limits of imported pictures
    // (VLResource::maximumPicturePixels); a file that gives none leaves the input as it is and
    // says so.
    bool takeFile(const QString& path);
    void chooseFile();
    QLabel& messageLabel() const { return *m_lblMessage; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class CropView;

    QImage m_inputImage;
    QStackedWidget* m_pages;
    CropView* m_cropView;
    QLabel* m_lblMessage;
};
