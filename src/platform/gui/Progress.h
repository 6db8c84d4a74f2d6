#pragma once
// Progress window of long runs ("Aguarde o procedimento..."), a progress bar that repaints
// as it steps, and the start-up splash.
#include "platform/gui/Form.h"
#include <QProgressBar>

class QLabel;

namespace pcp::gui {

// A bar that processes paint events when it moves, so a run in the one thread shows progress.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
    void setRange(int min, int max);
    void step(int by = 1);
    void setPosition(int v);
};

class ProgressWindow : public Form {
    Q_OBJECT
public:
    explicit ProgressWindow(const QString& text = {}, int maximum = 100, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    ProgressBar* bar() const { return bar_; }
    void step(int by = 1) { bar_->step(by); }
    void setPosition(int v) { bar_->setPosition(v); }
    void setMaximum(int m) { bar_->setRange(0, m); }
    // Shows centred, in front, without blocking.
    void start();
private:
    QLabel* label_;
    ProgressBar* bar_;
};

class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(const QString& title = QStringLiteral("PCP"), const QString& subtitle = {}, QWidget* parent = nullptr);
    void showMessage(const QString& text);
    void start();     // shows centred and paints at once
private:
    QLabel* message_;
};

} // namespace pcp::gui
