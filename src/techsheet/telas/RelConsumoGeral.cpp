#include "techsheet/telas/RelConsumoGeral.h"
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "platform/db/Errors.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "techsheet/Cadastros.h"
#include "techsheet/ConsumoGeralImpressao.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace pcp::techsheet {

using gui::Messages;

namespace {
const QString kMascaraData = QStringLiteral("!99/99/0000;1;_");
}

QGroupBox* CriaRemessas(QWidget* area, QList<QLineEdit*>* campos)
{
    auto* caixa = gui::groupBox(area, QStringLiteral("gbRemessas"), QStringLiteral("Remessas"));
    auto* g = new QGridLayout(caixa);
    for (int i = 0; i < 20; ++i) {
        auto* e = gui::edit(caixa, QStringLiteral("edProg%1").arg(i + 1, 2, 10, QLatin1Char('0')), 8);
        g->addWidget(e, i / 5, i % 5);
        campos->append(e);
    }
    return caixa;
}

bool LeRemessas(const QList<QLineEdit*>& campos, QList<qint64>* programas)
{
    if (campos[0]->text().trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("1ª Remessa em branco."));
        campos[0]->setFocus();
        return false;
    }
    for (QLineEdit* e : campos) {
        if (e->text().trimmed().isEmpty()) e->setText(campos[0]->text());
        int v = 0;
        if (!ReportScreen::leInteiro(e, &v)) return false;
        programas->append(v);
    }
    return true;
}

void NomeAoDigitar(QLineEdit* codigo, QLabel* nome, db::Database& db, bool porSetor)
{
    QObject::connect(codigo, &QLineEdit::textChanged, nome, [nome, &db, porSetor](const QString& t) {
        if (porSetor) nome->clear();
        const auto cod = parseInteger(t.trimmed());
        if (!cod) return;
        try {
            const auto n = porSetor ? NomeSetor(db, Run().nFilialAtual, int(*cod)) : NomeAplicacao(db, int(*cod));
            if (n) nome->setText(*n);
        } catch (const db::DbError&) {
            // the name is a help while typing; the run reports the engine's failure
        }
    });
}

void ClienteAoSair(QLineEdit* campo, db::Database& db)
{
    QObject::connect(campo, &QLineEdit::editingFinished, campo, [campo, &db] {
        if (campo->text() == QLatin1String("000000")) return;
        int cod = 0;
        if (!ReportScreen::leInteiro(campo, &cod)) return;
        try {
            if (cod != 0 && !ClienteDaFilial(db, Run().nFilialAtual, cod)) {
                Messages::plain(QStringLiteral("Cliente não cadastrado"));
                campo->setFocus();
            }
        } catch (const Falha& e) {
            gui::MostraFalha(e);
            campo->setFocus();
        }
    });
}

TelaConsumoGeral::TelaConsumoGeral(const QString& nome, db::Database& db, MembroConsumo membro, Programas programas,
                                   bool valores, QWidget* parent)
    : ReportScreen(nome, QStringLiteral("Relatorio do Consumo"), okCancelar(), parent), db_(db), membro_(membro),
      programas_(programas)
{
    const bool porSetor = membro == MembroConsumo::Velstrandor;
    const bool libera = membro == MembroConsumo::Zuli || membro == MembroConsumo::Brinor;
    setCloseAction(libera ? gui::CloseAction::Free : gui::CloseAction::Hide);
    meDataIni = campoMascara(QStringLiteral("Produção inicial"), QStringLiteral("meDataIni"), kMascaraData);
    meDataFim = campoMascara(QStringLiteral("Procução final"), QStringLiteral("meDataFim"), kMascaraData);
    edPedido = campoTexto(QStringLiteral("Pedido"), QStringLiteral("edPedido"), 9, QStringLiteral("000000"));
    edCliente = campoTexto(QStringLiteral("Cliente"), QStringLiteral("edCliente"), 9, QStringLiteral("000000"));
    ClienteAoSair(edCliente, db_);
    switch (programas) {
    case Programas::Lista:
        edProgramas = campoTexto(QStringLiteral("Programa(s)"), QStringLiteral("edProgramas"), 0);
        edProgramas->setToolTip(QStringLiteral("(Em branco = todos / 10-15 = intervalo / 10,23 = números aleatórios)"));
        break;
    case Programas::Faixa:
        edProgIni = campoTexto(QStringLiteral("Programa inicial"), QStringLiteral("edProgIni"), 8, QStringLiteral("00000000"));
        edProgFim = campoTexto(QStringLiteral("Programa final"), QStringLiteral("edProgFim"), 8, QStringLiteral("99999999"));
        break;
    case Programas::Campos:
        campoLargo(CriaRemessas(areaCampos(), &edProg));
        break;
    }
    ckAlfabetica = marca(QStringLiteral("ckAlfabetica"), QStringLiteral("Imprimir componentes em ordem alfabética"));
    edAplicacao = campoTexto(porSetor ? QStringLiteral("Setor") : QStringLiteral("Aplicacao"), QStringLiteral("edAplicacao"), 6,
                             QStringLiteral("0"));
    lbAplicacao = gui::label(areaCampos(), QStringLiteral("lbAplicacao"), porSetor ? QStringLiteral("Nome do setor") : QStringLiteral("Nome da aplicacao"));
    campoLargo(lbAplicacao);
    NomeAoDigitar(edAplicacao, lbAplicacao, db_, porSetor);
    edSubtitulo = campoTexto(QStringLiteral("Subtitulo"), QStringLiteral("edSubtitulo"), 0);
    if (valores) {
        auto* caixa = gui::groupBox(areaCampos(), QStringLiteral("gbValores"), QStringLiteral("Valores"));
        auto* h = new QHBoxLayout(caixa);
        rbSemValor = gui::radio(caixa, QStringLiteral("rbSemValor"), QStringLiteral("Sem Valor"), true);
        rbCustoMedio = gui::radio(caixa, QStringLiteral("rbCustoMedio"), QStringLiteral("Custo Medio"));
        rbCustoMedio->setEnabled(false);
        meMesAno = gui::maskEdit(caixa, QStringLiteral("meMesAno"), QStringLiteral("99/9999;0;_"));
        meMesAno->setEnabled(false);
        rbUltimoCusto = gui::radio(caixa, QStringLiteral("rbUltimoCusto"), QStringLiteral("Ultimo Custo"));
        connect(rbCustoMedio, &QRadioButton::toggled, meMesAno, &QWidget::setEnabled);
        for (QWidget* w : {static_cast<QWidget*>(rbSemValor), static_cast<QWidget*>(rbCustoMedio), static_cast<QWidget*>(meMesAno),
                           static_cast<QWidget*>(rbUltimoCusto)})
            h->addWidget(w);
        campoLargo(caixa);
    }
    edProgresso = gui::edit(areaCampos(), QStringLiteral("edProgresso"));
    edProgresso->setReadOnly(true);
    campoLargo(edProgresso);
    btnOK = botaoExecuta();
    btnFechar = botaoFecha();
    btnFechar->setText(QStringLiteral("Fechar"));
}

void TelaConsumoGeral::formShow()
{
    lbAplicacao->clear();
    for (QLineEdit* e : edProg) e->clear();
}

bool TelaConsumoGeral::leProgramas(FiltroProgramas* f, QList<qint64>* campos, int espacoTitulo)
{
    switch (programas_) {
    case Programas::Lista: {
        QString erro;
        const auto lido = LeProgramas(edProgramas->text(), &erro, espacoTitulo);
        if (!lido) {
            Messages::error(erro);
            edProgramas->setFocus();
            return false;
        }
        *f = *lido;
        return true;
    }
    case Programas::Faixa: {
        int ini = 0, fim = 0;
        if (!leInteiro(edProgIni, &ini) || !leInteiro(edProgFim, &fim)) return false;
        f->tipo = FiltroProgramas::Faixa;
        f->ini = ini;
        f->fim = fim;
        f->titulo = edProgIni->text() + QStringLiteral(" A ") + edProgFim->text();
        return true;
    }
    case Programas::Campos:
        if (!LeRemessas(edProg, campos)) return false;
        *f = ProgramasDosCampos(*campos);
        return true;
    }
    return false;
}

void TelaConsumoGeral::executa()
{
    if (emExecucao()) return;
    CriteriosConsumo c;
    int cliente = 0, pedido = 0;
    if (!leInteiro(edCliente, &cliente) || !leInteiro(edPedido, &pedido) || !leInteiro(edAplicacao, &c.aplicacao)) return;
    c.cliente = cliente;
    c.pedido = pedido;
    const auto ini = meDataIni->date();
    if (!ini) return;
    const auto fim = meDataFim->date();
    if (!fim) return;
    c.dataIni = *ini;
    c.dataFim = *fim;
    FormatoConsumo f;
    f.layout = membro_ == MembroConsumo::Tolvek ? LayoutConsumo::Tolvek
             : membro_ == MembroConsumo::Velstrandor ? LayoutConsumo::Velstrandor : LayoutConsumo::Geral;
    f.titulo = QStringLiteral("CONSUMO DE MATERIA PRIMA DE ") + meDataIni->text() + QStringLiteral(" A ") + meDataFim->text();
    const bool mostraProgramas = programas_ == Programas::Lista || membro_ == MembroConsumo::Zuli;
    if (mostraProgramas) f.titulo += QStringLiteral(" PROG: ");
    QList<qint64> campos;
    if (!leProgramas(&c.programas, &campos, EspacoTitulo(LarguraConsumo(f.layout), f.titulo))) return;
    if (mostraProgramas) f.titulo += c.programas.titulo;
    const int filial = Run().nFilialAtual;
    const int instalacao = Run().nFatModNf;
    const RegrasConsumo regras = RegrasDoMembro(membro_, instalacao);
    const bool pecas = regras.porPecas;

    f.alfabetica = ckAlfabetica->isChecked();
    if (rbUltimoCusto && rbUltimoCusto->isChecked()) f.valor = ValorConsumo::UltimoCusto;
    else if (rbCustoMedio && rbCustoMedio->isChecked()) f.valor = ValorConsumo::CustoMedio;
    f.tituloQtd = membro_ == MembroConsumo::Geral && instalacao == instalacao::Instalacao192;
    f.subtitulo = edSubtitulo->text();

    AvisosConsumo avisos;
    avisos.aviso = [](const QString& t) { Messages::plain(t); };
    avisos.faltaConsumo = [](const QString& t) { return Messages::okCancel(t); };
    int lidas = 0;
    avisos.progresso = [&](const QDate& d) {
        edProgresso->setText(dateText(d));
        if (++lidas % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Emissao e;
    e.textoComprimido = true;
    e.fechaAoFim = true;
    emite(e, [&](RelatorioTexto& rel) {
        if (programas_ == Programas::Campos)
            for (const QString& m : ItensSemOrdem(db_, filial, campos)) Messages::plain(m);
        const ResultadoConsumo r = LeConsumoGeral(db_, filial, c, regras, avisos);
        GravaTrabalhoConsumo(db_, r.linhas);
        const CadastrosConsumo cad = LeCadastrosConsumo(db_, filial, r.linhas, regras.porSetor);
        f.parcial = r.cancelado;
        const QList<LinhaConsumo> ordem = OrdenaConsumo(r.linhas, f.alfabetica, regras.porSetor && !f.alfabetica);
        if (pecas) EscreveConsumoPecas(rel, ordem, cad, f.titulo, f.subtitulo, r.cancelado);
        else EscreveConsumoGeral(rel, ordem, cad, f);
    });
}

TfoRelConsumoGeral::TfoRelConsumoGeral(QWidget* parent) : TfoRelConsumoGeral(bancoEmpresa(), parent) {}
TfoRelConsumoGeral::TfoRelConsumoGeral(db::Database& db, QWidget* parent)
    : TelaConsumoGeral(QStringLiteral("TfoRelConsumoGeral"), db, MembroConsumo::Geral, Programas::Lista, true, parent)
{
}

TfoRelConsumoGeralTolvek::TfoRelConsumoGeralTolvek(QWidget* parent) : TfoRelConsumoGeralTolvek(bancoEmpresa(), parent) {}
TfoRelConsumoGeralTolvek::TfoRelConsumoGeralTolvek(db::Database& db, QWidget* parent)
    : TelaConsumoGeral(QStringLiteral("TfoRelConsumoGeralTolvek"), db, MembroConsumo::Tolvek, Programas::Campos, true, parent)
{
}

TfoRelConsumoGeralZuli::TfoRelConsumoGeralZuli(QWidget* parent) : TfoRelConsumoGeralZuli(bancoEmpresa(), parent) {}
TfoRelConsumoGeralZuli::TfoRelConsumoGeralZuli(db::Database& db, QWidget* parent)
    : TelaConsumoGeral(QStringLiteral("TfoRelConsumoGeralZuli"), db, MembroConsumo::Zuli, Programas::Faixa, false, parent)
{
}

TfoRelConsumoGeralBrinor::TfoRelConsumoGeralBrinor(QWidget* parent) : TfoRelConsumoGeralBrinor(bancoEmpresa(), parent) {}
TfoRelConsumoGeralBrinor::TfoRelConsumoGeralBrinor(db::Database& db, QWidget* parent)
    : TelaConsumoGeral(QStringLiteral("TfoRelConsumoGeralBrinor"), db, MembroConsumo::Brinor, Programas::Campos, false, parent)
{
}

TfoRelConsumoGeralVelstrandor::TfoRelConsumoGeralVelstrandor(QWidget* parent) : TfoRelConsumoGeralVelstrandor(bancoEmpresa(), parent) {}
TfoRelConsumoGeralVelstrandor::TfoRelConsumoGeralVelstrandor(db::Database& db, QWidget* parent)
    : TelaConsumoGeral(QStringLiteral("TfoRelConsumoGeralVelstrandor"), db, MembroConsumo::Velstrandor, Programas::Lista, true, parent)
{
}

} // namespace pcp::techsheet
