#pragma once
// Runs a piece of a test in another time zone ("Europe/Berlin", "America/Sao_Paulo"); the zone
// the test ran in comes back when it ends.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace pcptest {

class ZonaHoraria {
public:
    explicit ZonaHoraria(const QByteArray& zona) : tinha_(qEnvironmentVariableIsSet("TZ")), antes_(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaHoraria()
    {
        if (tinha_) qputenv("TZ", antes_);
        else qunsetenv("TZ");
        tzset();
    }
    ZonaHoraria(const ZonaHoraria&) = delete;
    ZonaHoraria& operator=(const ZonaHoraria&) = delete;

private:
    bool tinha_;
    QByteArray antes_;
};

} // namespace pcptest
