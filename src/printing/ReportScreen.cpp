#include "printing/ReportScreen.h"
#include "platform/text/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "printing/PrintEngine.h"
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pcp {

ReportScreen::Botoes ReportScreen::okCancelar()
{
    return {QStringLiteral("btnOK"), QStringLiteral("OK"), QStringLiteral("btnCancelar"), QStringLiteral("Cancelar")};
}

ReportScreen::ReportScreen(const QString& nome, const QString& titulo, const Botoes& botoes, QWidget* parent)
    : gui::Form(parent), nomes_(botoes)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    caixa_ = new QVBoxLayout(this);
    campos_ = new QWidget(this);
    grade_ = std::make_unique<gui::FieldGrid>(campos_);
    caixa_->addWidget(campos_);
}

ReportScreen::~ReportScreen() = default;

QPushButton* ReportScreen::botaoExecuta()
{
    criaBotoes();
    return executa_;
}

QPushButton* ReportScreen::botaoFecha()
{
    criaBotoes();
    return fecha_;
}

void ReportScreen::criaBotoes()
{
    if (executa_) return;
    executa_ = gui::button(this, nomes_.executa, nomes_.executaTexto, [this] { executa(); });
    fecha_ = gui::button(this, nomes_.fecha, nomes_.fechaTexto, [this] { close(); });
    caixa_->addLayout(gui::buttonRow({executa_, fecha_}));
}

void ReportScreen::showEvent(QShowEvent* e)
{
    criaBotoes();
    gui::Form::showEvent(e);
}

// Each field goes after the previous one, the buttons after the last.
void ReportScreen::ordena(QWidget* campo)
{
    if (ultimo_) setTabOrder(ultimo_, campo);
    if (executa_) {
        setTabOrder(campo, executa_);
        setTabOrder(executa_, fecha_);
    }
    ultimo_ = campo;
}

QLineEdit* ReportScreen::campoTexto(const QString& rotulo, const QString& nome, int tamanho, const QString& valor)
{
    auto* e = grade_->row(rotulo, gui::edit(campos_, nome, tamanho, valor));
    ordena(e);
    return e;
}

QLineEdit* ReportScreen::campoTextoComBotao(const QString& rotulo, const QString& nome, int tamanho, QPushButton* botao)
{
    QLineEdit* e = gui::edit(campos_, nome, tamanho);
    auto* linha = new QHBoxLayout;
    linha->addWidget(e, 1);
    linha->addWidget(botao);
    grade_->addRow(rotulo, linha);
    ordena(e);
    ordena(botao);
    return e;
}

gui::MaskEdit* ReportScreen::campoMascara(const QString& rotulo, const QString& nome, const QString& mascara)
{
    auto* e = grade_->row(rotulo, gui::maskEdit(campos_, nome, mascara));
    ordena(e);
    return e;
}

QComboBox* ReportScreen::campoLista(const QString& rotulo, const QString& nome, const QStringList& itens, int atual)
{
    auto* c = grade_->row(rotulo, gui::comboBox(campos_, nome, itens));
    c->setCurrentIndex(atual);
    ordena(c);
    return c;
}

QCheckBox* ReportScreen::marca(const QString& nome, const QString& legenda)
{
    auto* c = gui::checkBox(campos_, nome, legenda);
    grade_->addWide(c);
    ordena(c);
    return c;
}

void ReportScreen::campoLargo(QWidget* w)
{
    grade_->addWide(w);
    ordena(w);
}

bool ReportScreen::leInteiro(QLineEdit* campo, int* valor)
{
    try {
        *valor = ToInteger(campo->text());
        return true;
    } catch (const ConvertError& e) {
        gui::MostraFalha(e);
        campo->setFocus();
        return false;
    }
}

bool ConfirmaEmissao(const Emissao& e)
{
    if (e.perguntaAntes && !e.pergunta.isEmpty() && !gui::Messages::yesNo(e.pergunta)) return false;
    if (e.textoComprimido || e.textoNormal) {
        Print().cTipoImpressao = QLatin1Char('T');
        Print().cCompressao = e.textoComprimido ? kComprimido : kNormal;
    }
    if (!EscolheImpressao()) return false;
    if (!e.perguntaAntes && !e.pergunta.isEmpty() && !gui::Messages::yesNo(e.pergunta)) return false;
    return !e.prepara || e.prepara();
}

bool RodaRelatorio(const std::function<void(RelatorioTexto&)>& corpo)
{
    try {
        const QString aviso = ExecutaRelatorio(corpo);
        if (!aviso.isEmpty()) gui::Messages::info(aviso);
        return true;
    } catch (const Falha& f) {
        gui::MostraFalha(f);
        return false;
    }
}

bool EmiteRelatorio(const Emissao& e, const std::function<void(RelatorioTexto&)>& corpo)
{
    return ConfirmaEmissao(e) && RodaRelatorio(corpo);
}

bool ReportScreen::emite(const Emissao& e, const std::function<void(RelatorioTexto&)>& corpo)
{
    if (executando_) return false;
    criaBotoes();
    executando_ = true;
    executa_->setEnabled(false);
    fecha_->setEnabled(false);
    bool ok = false;
    try {
        ok = EmiteRelatorio(e, corpo);
    } catch (...) {
        executando_ = false;
        executa_->setEnabled(true);
        fecha_->setEnabled(true);
        throw;
    }
    executando_ = false;
    executa_->setEnabled(true);
    fecha_->setEnabled(true);
    if (!e.fechaAoFim) botaoFecha()->setFocus();
    else if (ok) close();
    return ok;
}

} // namespace pcp
