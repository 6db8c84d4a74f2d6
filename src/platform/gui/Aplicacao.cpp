#include "platform/gui/Aplicacao.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/db/Database.h"
#include "platform/gui/Placement.h"
#include <QLibraryInfo>
#include <QLocale>
#include <QHash>
#include <QTimer>
#include <QTranslator>

namespace pcp::gui {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    CarregaTraducoesQt(*this);
    Placement::ensureInstalled();
    // said once the action that made the connection again has ended, not in its middle
    db::Database::setReconnectNotice([this](const QString& texto) {
        QTimer::singleShot(0, this, [texto] { Messages::info(texto); });
    });
}

Aplicacao::~Aplicacao()
{
    db::Database::setReconnectNotice({});
}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MostraFalha(e);
    } catch (...) {
        MostraFalhaDesconhecida();
    }
    // the event counts as handled: nobody else should act on it half done
    return true;
}

namespace {

// Qt's Portuguese catalogue lacks the kinds its file dialog shows ("Folder", "File" ...).
class TiposDeArquivo : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* fonte, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 || !fonte) return {};
        static const QHash<QByteArray, QString> t{{"Folder", QStringLiteral("Pasta")},
                                                  {"File", QStringLiteral("Arquivo")},
                                                  {"%1 File", QStringLiteral("Arquivo %1")},
                                                  {"Drive", QStringLiteral("Unidade")},
                                                  {"Shortcut", QStringLiteral("Atalho")},
                                                  {"Alias", QStringLiteral("Atalho")},
                                                  {"Computer", QStringLiteral("Computador")},
                                                  {"Trashcan", QStringLiteral("Lixeira")},
                                                  {"Network", QStringLiteral("Rede")}};
        return t.value(QByteArray(fonte));
    }
};

} // namespace

bool CarregaTraducoesQt(QCoreApplication& app)
{
    QCoreApplication::installTranslator(new TiposDeArquivo(&app));
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // qtbase holds the widgets' and print dialogs' texts; "qt" is the older catalogue that
    // gathers it with the other modules
    for (const char* catalogo : {"qtbase", "qt"}) {
        auto* t = new QTranslator(&app);
        if (t->load(brasil, QString::fromLatin1(catalogo), QStringLiteral("_"), pasta) && QCoreApplication::installTranslator(t))
            return true;
        delete t;
    }
    return false;
}

} // namespace pcp::gui
