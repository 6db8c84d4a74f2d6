#include "core/Senha.h"
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "platform/db/Errors.h"
#include "core/SenhaDados.h"
#include "platform/gui/MessageService.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using namespace pcp::db;

namespace pcp {

namespace {
QPointer<TFormSenha> g_form;
std::function<Database&()> g_db;
std::function<QDateTime()> g_relogio;
QDateTime agora() { return g_relogio ? g_relogio() : QDateTime::currentDateTime(); }
int g_operacoesAbertas = 0;

QString mensagemDe(const std::exception& e)
{
    const auto* f = dynamic_cast<const Falha*>(&e);
    return f ? f->message() : QString::fromLocal8Bit(e.what());
}
} // namespace

void SetSenhaDatabase(std::function<Database&()> f) { g_db = std::move(f); }
void SetSenhaRelogio(std::function<QDateTime()> f) { g_relogio = std::move(f); }

TFormSenha::TFormSenha(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("FormSenha"));
    setWindowTitle(QStringLiteral("Senha de Entrada"));
    setCentered(true);

    auto* lay = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* lbSenha = new QLabel(QStringLiteral("Senha"), this);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    lbSenha->setBuddy(EdSenha);
    linha->addWidget(lbSenha);
    linha->addWidget(EdSenha);
    lay->addLayout(linha);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* g = new QGridLayout(Panel1);
    edUsuario = new QLineEdit(Panel1);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setMaxLength(6);
    edSenhaUsu = new QLineEdit(Panel1);
    edSenhaUsu->setObjectName(QStringLiteral("edSenhaUsu"));
    edSenhaUsu->setEchoMode(QLineEdit::Password);
    edSenhaUsu->setMaxLength(8);
    g->addWidget(new QLabel(QStringLiteral("Usuário"), Panel1), 0, 0);
    g->addWidget(edUsuario, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Senha"), Panel1), 1, 0);
    g->addWidget(edSenhaUsu, 1, 1);
    lay->addWidget(Panel1);
    Panel1->hide();

    auto* botoes = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addStretch();
    botoes->addWidget(btOk);
    botoes->addWidget(btCancelar);
    lay->addLayout(botoes);

    connect(btOk, &QPushButton::clicked, this, [this] { setModalResult(gui::mrOk); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { setModalResult(gui::mrCancel); });
    connect(EdSenha, &QLineEdit::returnPressed, this, [this] {
        if (painel_) edUsuario->setFocus();
        else setModalResult(gui::mrOk);
    });
    connect(edUsuario, &QLineEdit::returnPressed, this, [this] { edSenhaUsu->setFocus(); });
    connect(edSenhaUsu, &QLineEdit::returnPressed, this, [this] { btOk->setFocus(); });
}

void TFormSenha::prepara(Database* db, const QString& infUsuario)
{
    db_ = db;
    infUsuario_ = infUsuario;
}

void TFormSenha::formShow()
{
    const QDate hoje = agora().date();
    anoMes_ = hoje.toString(QStringLiteral("yyMM"));
    painel_ = false;
    Panel1->hide();
    tbLog_.clear();
    if (Run().nFatModNf == instalacao::Instalacao164) gui::Messages::plain(infUsuario_);
    if (infUsuario_.toUpper() == QStringLiteral("S")) {
        painel_ = true;
        Panel1->show();
        tbLog_ = LogAcessoTabela(hoje);
        if (db_ && !tbLog_.isEmpty()) {
            try {
                abreLogAcesso(*db_, tbLog_);
            } catch (const std::exception& e) {
                gui::Messages::error(QStringLiteral("Erro na abertura do log de acesso : ") + mensagemDe(e));
            }
        }
    }
    EdSenha->clear();
    edUsuario->clear();
    edSenhaUsu->clear();
    EdSenha->setFocus();
}

TFormSenha* FormSenha() { return g_form.data(); }

TFormSenha* CriaFormSenha()
{
    if (!g_form) g_form = new TFormSenha;
    return g_form.data();
}

OperacaoAutorizada::OperacaoAutorizada() : usuario_(Run().cUsuario), nivel_(Run().cNivelUsuario)
{
    ++g_operacoesAbertas;
}

OperacaoAutorizada::~OperacaoAutorizada()
{
    --g_operacoesAbertas;
    Run().cUsuario = usuario_;
    Run().cNivelUsuario = nivel_;
}

bool AutorizaSenha(Database& db, int operacao)
{
    // a supervisor's password authorises one operation, never the rest of the run
    std::optional<OperacaoAutorizada> soEstaConsulta;
    if (g_operacoesAbertas == 0) soEstaConsulta.emplace();
    RunState& run = Run();
    struct Limpa {
        RunState& r;
        ~Limpa() { r.cSenhaTabela.clear(); r.cSenhaRegistro.clear(); r.cSenhaOperacao.clear(); }
    } limpa{run};

    QString conteudo, descricao, infUsuario;
    try {
        // read again on every call: a password changed at another station applies at once
        const std::optional<SenhaOperacao> s = leSenhaOperacao(db, operacao);
        if (!s) return true;
        conteudo = s->conteudo;
        descricao = s->descricao;
        infUsuario = s->infUsuario;
    } catch (const std::exception& e) {
        // the guard cannot be read: the operation does not go on
        gui::Messages::error(QStringLiteral("Erro na leitura da senha de acesso : ") + mensagemDe(e));
        return false;
    }
    if (conteudo.trimmed().isEmpty()) return true;

    TFormSenha* f = CriaFormSenha();
    f->setWindowTitle(QStringLiteral("Entre com a senha ") + QString::number(operacao));
    f->prepara(&db, infUsuario);
    const int r = f->showModal();
    const QString senha = f->EdSenha->text();
    const QString usuario = f->edUsuario->text();
    const QString senhaUsu = f->edSenhaUsu->text();
    const bool painel = f->painelUsuario();
    const QString tbLog = f->tabelaLog();
    // nothing typed stays in the dialog after it closes
    f->EdSenha->clear();
    f->edSenhaUsu->clear();
    if (r != gui::mrOk) return false;

    if (conteudo.trimmed().toUpper() != senha.trimmed().toUpper()) {
        gui::Messages::error(QStringLiteral("Senha invalida"));
        return false;
    }
    if (!painel) return true;

    QString codigo, nivel;
    try {
        const std::optional<UsuarioSenha> u = leUsuario(db, usuario);
        if (!u) {
            gui::Messages::plain(QStringLiteral("Usuário não cadastrado!"));
            return false;
        }
        if (u->senha.toUpper() != senhaUsu.toUpper()) {
            gui::Messages::plain(QStringLiteral("A senha do usuário é inválida!"));
            return false;
        }
        codigo = u->codigo;
        nivel = u->nivel;
    } catch (const std::exception& e) {
        // the users cannot be read: nobody is identified
        gui::Messages::error(QStringLiteral("Erro na leitura do cadastro de usuários : ") + mensagemDe(e));
        return false;
    }
    try {
        gravaLogAcesso(db, tbLog, {agora(), run.cSenhaTabela, descricao, run.cSenhaRegistro, run.cSenhaOperacao, codigo});
        run.cUsuario = codigo;
        run.cNivelUsuario = nivel;
        return true;
    } catch (const std::exception& e) {
        // an authorisation that cannot be recorded is refused
        gui::Messages::error(QStringLiteral("Erro ao gravar o log de acesso : ") + mensagemDe(e));
        return false;
    }
}

bool AutorizaSenha(int operacao)
{
    if (!g_db) {
        Run().cSenhaTabela.clear();
        Run().cSenhaRegistro.clear();
        Run().cSenhaOperacao.clear();
        gui::Messages::error(QStringLiteral("Erro na leitura da senha de acesso : base de dados não aberta"));
        return false;
    }
    try {
        return AutorizaSenha(g_db(), operacao);
    } catch (const std::exception& e) {
        Run().cSenhaTabela.clear();
        Run().cSenhaRegistro.clear();
        Run().cSenhaOperacao.clear();
        gui::Messages::error(QStringLiteral("Erro na leitura da senha de acesso : ") + mensagemDe(e));
        return false;
    }
}

} // namespace pcp
