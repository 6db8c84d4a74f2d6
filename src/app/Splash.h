#pragma once
// The window shown while the program starts.
#include <QWidget>

namespace pcp::app {

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);
};

} // namespace pcp::app
