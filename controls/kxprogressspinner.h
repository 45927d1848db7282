#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A small spinning indicator: twelve ticks that turn once a second while it runs. The ticks
// grow with the widget's size.
class KXProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit KXProgressSpinner(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation m_turn;
};
