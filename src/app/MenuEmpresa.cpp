#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/Parametros.h"
#include "core/Permissoes.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/DMFilial.h"
#include "data/Esquema.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

namespace pcp::app {

using pcp::gui::Messages;

TfoMenuEmpresa* foMenuEmpresa = nullptr;

QString grupoTexto(const QVariant& grupo)
{
    if (grupo.isNull() || !grupo.isValid()) return {};
    return QString::number(grupo.toDouble(), 'g', 15);
}

int& TfoMenuEmpresa::timerInterval()
{
    static int ms = 2000;
    return ms;
}

TfoMenuEmpresa::TfoMenuEmpresa(const QStringList& args, QWidget* parent) : Form(parent), args_(args)
{
    setObjectName(QStringLiteral("foMenuEmpresa"));
    setWindowTitle(QStringLiteral("Seleção da Empresa"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(443, 318);
    setEnterMovesFocus(true);
    osExec_ = !args_.isEmpty() && args_[0].trimmed() == u"Os_Exec";

    auto* lay = new QVBoxLayout(this);
    grid_ = new pcp::gui::DBGrid(this);
    grid_->setObjectName(QStringLiteral("grEmpresas"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* localiza = new QAction(QStringLiteral("Localiza Empresa"), grid_);
    localiza->setObjectName(QStringLiteral("LocalizaEmpresa1"));
    connect(localiza, &QAction::triggered, this, [this] { localizaEmpresa(); });
    grid_->addAction(localiza);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { ok(); });
    lay->addWidget(grid_);
    btnOk_ = pcp::gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { ok(); });
    btnOk_->setDefault(true);
    btnSair_ = pcp::gui::button(this, QStringLiteral("btnSair"), QStringLiteral("Sair"), [this] { close(); });
    lay->addLayout(pcp::gui::buttonRow({btnOk_, btnSair_}));

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { onTimer(); });

    pcp::data::AliasConfig cfg = pcp::data::readAliasConfig(pcp::InstallDir());
    if (cfg.passwordIgnored)
        Messages::warning(QStringLiteral("A senha do banco de dados não é lida de %1: use PGPASSWORD ou ~/.pgpass.")
                              .arg(pcp::data::aliasConfigFile(pcp::InstallDir())));
    pcp::data::Alias::Quarvo().configure(cfg);
}

TfoMenuEmpresa::~TfoMenuEmpresa()
{
    if (foMenuEmpresa == this) foMenuEmpresa = nullptr;
    grid_->setDataset(nullptr);
}

bool TfoMenuEmpresa::onScreen() const
{
    return isVisible() && x() >= 0;
}

void TfoMenuEmpresa::openCompanies()
{
    inst_.setFolder(pcp::InstallDir());
    if (!inst_.exists()) return;
    if (!empresa_) {
        pcp::db::Database& db = inst_.open();
        empresa_ = std::make_unique<pcp::db::Table>(db, QStringLiteral("EMPRESA"));
        empresa_->setObjectName(QStringLiteral("tbEmpresa"));
        empresa_->SetReadOnly(true);
    }
    if (!empresa_->Active()) empresa_->Open();
    if (grid_->dataset() != empresa_.get()) {
        grid_->setDataset(empresa_.get());
        grid_->setColumns({pcp::gui::ColumnSpec(QStringLiteral("Codigo"), QStringLiteral("Codigo"), 42),
                           pcp::gui::ColumnSpec(QStringLiteral("Nome"), QStringLiteral("Nome"), 343)});
        grid_->fitTitles();
    }
}

void TfoMenuEmpresa::closeCompanies()
{
    if (empresa_ && empresa_->Active()) empresa_->Close();
}

void TfoMenuEmpresa::formShow()
{
    guarded([&] { formShowImpl(); });
}

void TfoMenuEmpresa::formShowImpl()
{
    if (isMinimized()) showNormal();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    move(-1000, y());   // off screen until the timer decides

    pcp::RunState& run = pcp::Run();
    run.cDirImpTS.clear();
    run.lAbriuEmpresas = false;
    nQtdEmpresas_ = 0;
    try {
        openCompanies();
        if (empresa_ && empresa_->Active()) {
            run.lAbriuEmpresas = true;
            nQtdEmpresas_ = static_cast<unsigned short>(empresa_->RecordCount());
        }
    } catch (const pcp::db::DbError& e) {
        // An unreadable company list: said, naming the file, and no company is opened in its
        // place (the data folder taken for one would only be reported missing).
        const QString texto = QStringLiteral("Não foi possível ler a lista de empresas %1: %2")
                                  .arg(QDir::toNativeSeparators(pcp::data::empresaFile(inst_.folder())), e.message());
        QTimer::singleShot(0, this, [this, texto] {
            Messages::error(texto);
            close();
        });
        return;
    }

    if (!osExec_) {
        timer_->start(timerInterval());
        return;
    }
    // Started by the suite's launcher: company, user and level from the command line.
    auto arg = [this](int i) { return i < args_.size() ? args_[i].trimmed() : QString(); };
    run.lOsExec = true;
    QString login = pcp::LeIni(pcp::InstallDir() + QStringLiteral("newlogin.ini"), QStringLiteral("BaseLogin"),
                               QStringLiteral("Base"));
    if (!login.isEmpty() && !login.endsWith(QLatin1Char('/'))) login += QLatin1Char('/');
    run.cDirLogin = login;
    run.cUsuario = arg(3);
    run.cNivelUsuario = arg(4);
    run.lUsuarioLogado = true;
    pcp::LiberaParametros();
    pcp::LiberaPermissoes();
    timer_->stop();
    bool ok = false;
    const int codigo = arg(1).toInt(&ok);
    bool found = false;
    try {
        found = ok && run.lAbriuEmpresas && empresa_->Locate(QStringLiteral("Codigo"), codigo);
    } catch (const pcp::db::DbError&) {
        found = false;
    }
    if (!found) {
        // Another company is never opened in its place.
        QTimer::singleShot(0, this, [this, a = arg(1)] {
            Messages::error(QStringLiteral("Empresa %1 não cadastrada.").arg(a));
            close();
        });
        return;
    }
    QTimer::singleShot(0, this, [this] { this->ok(); });
}

void TfoMenuEmpresa::endOnAccessDenied()
{
    QCoreApplication::processEvents();
    Messages::plain(QStringLiteral("Acesso negado"));
    close();
}

void TfoMenuEmpresa::onTimer()
{
    guarded([&] { onTimerImpl(); });
}

void TfoMenuEmpresa::onTimerImpl()
{
    timer_->stop();
    if (tag_ != 0) {
        if (nQtdEmpresas_ < 2) {
            close();
            return;
        }
        move(162, y() < 0 ? 100 : y());
    } else if (nQtdEmpresas_ < 2) {
        QTimer::singleShot(0, this, [this] { ok(); });
    } else {
        try {
            openCompanies();
            empresa_->First();
            cGrupo_ = grupoTexto(empresa_->FieldByName(QStringLiteral("Grupo")).Value());
            bool several = false;
            for (; !empresa_->Eof() && !several; empresa_->Next())
                several = grupoTexto(empresa_->FieldByName(QStringLiteral("Grupo")).Value()) != cGrupo_;
            empresa_->First();
            if (several) {
                QString answer = Messages::input(QStringLiteral("Grupo"), QStringLiteral("Codigo"), QString()).value_or(QString());
                if (answer < u"0" || answer > u"9") answer = QStringLiteral("-1");
                cGrupo_ = answer;
                bool isNumber = false;
                const double g = cGrupo_.toDouble(&isNumber);
                if (!isNumber) {
                    endOnAccessDenied();
                    return;
                }
                empresa_->Close();
                empresa_->SetSqlFilter(QStringLiteral("Grupo = ?"), {g});
                empresa_->Open();
                nQtdEmpresas_ = static_cast<unsigned short>(empresa_->RecordCount());
                if (nQtdEmpresas_ == 0) {
                    Messages::plain(QStringLiteral("Grupo não cadastrado"));
                    endOnAccessDenied();
                    return;
                }
            }
        } catch (const pcp::db::DbError&) {
            endOnAccessDenied();
            return;
        }
        if (nQtdEmpresas_ >= 2) move(162, y() < 0 ? 100 : y());
        else QTimer::singleShot(0, this, [this] { ok(); });
    }
    // The list stands on the company used last, when it is there.
    if (empresa_ && empresa_->Active()) {
        const QString last = pcp::LeIni(pcp::ProgramDir() + QStringLiteral("Login.ini"), QStringLiteral("BaseDadosUltLogin"),
                                        QStringLiteral("Base"));
        if (!last.isEmpty()) empresa_->Locate(QStringLiteral("Nome"), last);
    }
}

void TfoMenuEmpresa::ok()
{
    guarded([&] { okImpl(); });
}

void TfoMenuEmpresa::okImpl()
{
    if (choosing_) return;
    pcp::RunState& run = pcp::Run();
    run.nGrupoEmpresa = cGrupo_.toInt();
    if (nQtdEmpresas_ < 2) tag_ = 1;

    pcp::data::Alias& alias = pcp::data::Alias::Quarvo();
    const QString root = alias.config().root;

    if (run.lAbriuEmpresas && nQtdEmpresas_ > 0 && empresa_ && empresa_->Active() && !empresa_->IsEmpty()) {
        const QString diretorio = empresa_->FieldByName(QStringLiteral("Diretorio")).AsString().trimmed();
        // The company's data first: when it cannot be opened nothing of the run changes.
        const QString nome = empresa_->FieldByName(QStringLiteral("Nome")).AsString();
        auto refuse = [&](const QString& text) {
            Messages::error(text);
            // Without a list on screen there is nothing else to choose.
            if (osExec_ || !onScreen()) close();
        };
        try {
            alias.repoint(diretorio, nome.trimmed());
        } catch (const pcp::db::MissingDatabase&) {
            refuse(pcp::data::empresaNaoEncontrada(QStringLiteral("%1 (%2)").arg(nome, diretorio), alias.paramsFor(diretorio)));
            return;
        } catch (const pcp::db::DbError& e) {
            refuse(QStringLiteral("Não foi possível abrir os dados da empresa %1: %2").arg(nome, e.message()));
            return;
        }
        // the company values of an earlier choice go only now that this one is open
        for (auto& e : run.aEmpresas) e = pcp::EmpresaEntry{};
        run.nLoja = empresa_->FieldByName(QStringLiteral("Loja")).AsInteger();
        run.cNomeEmpresa = empresa_->FieldByName(QStringLiteral("Nome")).AsString().toUpper();
        run.nTotEmpresas = nQtdEmpresas_;
        run.lMultiEmpresas = empresa_->FieldByName(QStringLiteral("MultiEmpresas")).AsBoolean();
        run.lClienteUnico = empresa_->FieldByName(QStringLiteral("ClienteUnico")).AsBoolean();
        run.lProdutoUnico = empresa_->FieldByName(QStringLiteral("ProdutoUnico")).AsBoolean();
        const pcp::db::Bookmark chosen = empresa_->GetBookmark();
        empresa_->DisableControls();
        int n = 0;
        for (empresa_->First(); !empresa_->Eof(); empresa_->Next()) {
            const int loja = empresa_->FieldByName(QStringLiteral("Loja")).AsInteger();
            const QString dir = empresa_->FieldByName(QStringLiteral("Diretorio")).AsString();
            if (loja == 0 && !empresa_->FieldByName(QStringLiteral("Loja")).IsNull()) run.cDirLoja0 = dir;
            if (n < int(run.aEmpresas.size()))
                run.aEmpresas[n++] = pcp::EmpresaEntry{QStringLiteral("%1").arg(loja, 2, 10, QLatin1Char('0')), dir,
                                                       empresa_->FieldByName(QStringLiteral("Nome")).AsString()};
        }
        empresa_->GotoBookmark(chosen);
        empresa_->EnableControls();
        run.cDirDados = QDir(root).filePath(diretorio);
        run.lMatriz = diretorio.toUpper().contains(u"MATRIZ");   // the folder's own name, not the root's
    }
    run.cDirAlias = alias.path();
    // Parameters are read again for the company chosen now.
    pcp::LiberaParametros();
    branchChoice();
}

void TfoMenuEmpresa::branchChoice()
{
    if (!MenuFilial) MenuFilial = new TMenuFilial;
    TMenuFilial* choice = MenuFilial;
    if (watched_ != choice) {
        watched_ = choice;
        connect(choice, &TMenuFilial::destroyedChoice, this, [this] {
            if (ending()) return;
            if (osExec_) {
                close();   // the launcher started the program for this company only
                return;
            }
            show();
        });
    }
    if (args_.isEmpty()) hide();
    choosing_ = true;
    choice->showModal();
    choosing_ = false;
}

bool& TfoMenuEmpresa::ending()
{
    static bool e = false;
    return e;
}

void TfoMenuEmpresa::localizaEmpresa()
{
    guarded([&] { localizaEmpresaImpl(); });
}

void TfoMenuEmpresa::localizaEmpresaImpl()
{
    if (!empresa_ || !empresa_->Active()) return;
    const auto answer = Messages::input(QStringLiteral("Nome Empresa"), QStringLiteral("Nome"), QString());
    if (!answer) return;
    empresa_->Locate(QStringLiteral("Nome"), *answer, pcp::db::LoCaseInsensitive | pcp::db::LoPartialKey);
}

void TfoMenuEmpresa::formClose()
{
    timer_->stop();
    if (auto* dm = pcp::data::DMFilial; dm && dm->isBound()) {
        for (auto* t : {dm->TAcesso, dm->TCreCfg, dm->TEscriCfg, dm->TLimitCod, dm->TEstoqCfg, dm->TFaturCfg, dm->TFilial})
            if (t) t->Close();
    }
    closeCompanies();
}

} // namespace pcp::app
