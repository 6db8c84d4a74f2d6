/*
 * Prints a matrix of production forecasts, with one line per programme and talão and one block of
 * columns per rail. The form collects rails, date ranges and programmes; ImprimirClick checks
 * them, then reads the forecasts in key order and looks up the first posting of each. An
 * Estrategia object, chosen by the form's type, decides which forecasts count, how quantities add
 * up and where things are printed. A line stays open while its forecasts are read, and its rail
 * cells are written only when the next line starts or the data ends. The print position lives in
 * the shared RunState, which the header and line code both advance.
 */
#include "planning/RelPrevMatriz.h"
#include "planning/ScreenSupport.h"
#include "core/RunState.h"
#include "platform/db/Query.h"
#include "platform/gui/Convert.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace pcp::planning {

using gui::Messages;

namespace {

// The values are the item positions of cbImprimir, whose currentIndex is compared with them
// directly.
enum Imprimir { EmAberto = 0, Produzidas = 1, Todas = 2 };

// The first posting of a forecast; an invalid date-time is a date not filled.
struct PrimeiraBaixa {
    bool existe = false;
    QDateTime ini, fim;
};

// One rail column of the matrix: the quantities of the open line and the programme totals.
struct Coluna {
    int trilho = 0;
    // Leftmost print column of the rail's block; the cell and total positions are offsets from it.
    int col = 0;
    // Cleared whenever a new line opens.
    qint64 q1 = 0, q2 = 0;
    // Cleared after a programme's totals are printed.
    qint64 tot1 = 0, tot2 = 0;
};

// The forecast as read for a line.
struct Previsao {
    // Filled by position in brace initialisers, so the order of the members matters.
    int progr = 0, talao = 0;
    qint64 quant = 0, saldo = 0;
    QString referencia, nome;
};

// The width is a minimum: 42 is padded to four characters, while 12345 takes five and reaches into
// the next position.
QString d4(qint64 v) { return Format(QStringLiteral("%4d"), {v}); }
QString d5(qint64 v) { return Format(QStringLiteral("%5d"), {v}); }

// Day, month and the last two digits of the year, as the matrix cells show them.
QString seisDigitos(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(); }

// Both ends are included.
bool dentro(const QDateTime& d, const QDateTime& ini, const QDateTime& fim) { return d >= ini && d <= fim; }

// Printed from column 79, so its parts fall over the cells: the first INICIO at 79 + 6 = 85, QTDE
// at 92, FIM at 97, QTDE at 104 and the next INICIO at 109, one step of 24 later.
const QString kQtdeLinha = QStringLiteral("QTDE  INICIO QTDE FIM    QTDE INICIO QTDE FIM    QTDE INICIO QTDE FIM    QTDE INICIO QTDE FIM    "
                                          "QTDE INICIO QTDE FIM    QTDE");

// What each member changes in the shared matrix.
class Estrategia {
public:
    virtual ~Estrategia() = default;
    // These numbers depend on each other: five blocks from column 85 in steps of 24 start at 85,
    // 109, 133, 157 and 181, and the last ends at 181 + 19 + 3 = 203, the page width.
    // maxCodigoData is the highest rail code whose dates are kept.
    int maxColunas = 5, colInicial = 85, passo = 24, largura = 203, maxCodigoData = 5;
    QString cabecalhoFixo;

    // Must be exactly as wide as `passo`, since the titles are joined into one string: 23
    // characters, padded or cut, plus a space make 24.
    virtual QString tituloTrilho(const QString& descricao) const { return Format(QStringLiteral("%-23.23s"), {descricao}) + QLatin1Char(' '); }
    // Decides from the first posting whether the forecast enters the report; the filter on balance
    // is already in the SQL.
    virtual bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const = 0;
    // Adds to the open line and to the programme totals together, so the totals need no second
    // pass.
    virtual void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int imp) const = 0;
    virtual void fixas(int linha, const Previsao& p) const
    {
        Escreve(linha, 1, QString::number(p.progr));
        Escreve(linha, 8, QString::number(p.talao));
        Escreve(linha, 15, p.referencia.left(16));
        Escreve(linha, 32, p.nome);
        Escreve(linha, 79, d4(p.quant));
    }
    // The first quantity goes with the start date and the second with the end date. The offsets 0,
    // 7, 12 and 19 must match kQtdeLinha.
    virtual void celula(int linha, const Coluna& c, const QString& ini, const QString& fim) const
    {
        Escreve(linha, c.col, ini);
        Escreve(linha, c.col + 7, d4(c.q1));
        Escreve(linha, c.col + 12, fim);
        Escreve(linha, c.col + 19, d4(c.q2));
    }
    virtual void totais(int linha, qint64 pares, const QList<Coluna>& cols) const
    {
        Escreve(linha, 70, QStringLiteral("TOTAIS:"));
        Escreve(linha, 78, d5(pares));
        for (const Coluna& c : cols) {
            // Totals are one digit wider than the cells and start one column earlier, so both end
            // at the same place: col + 6 + 5 and col + 7 + 4 are both col + 11.
            Escreve(linha, c.col + 6, d5(c.tot1));
            Escreve(linha, c.col + 18, d5(c.tot2));
        }
    }
    // The lines under the standard header, down to the rule.
    virtual void colunas(const QString& cLinha) const
    {
        // Advances the shared line counter by three and leaves it on the rule, so the caller must
        // step on before printing data.
        RunState& run = Run();
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 85, cLinha);
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, cabecalhoFixo);
        Escreve(run.nLinhaAtual, 79, kQtdeLinha);
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, ReguaPagina());
    }
};

// Produced forecasts whose first posting ended within the posting dates.
class EstrategiaBaixas : public Estrategia {
public:
    EstrategiaBaixas() { cabecalhoFixo = QStringLiteral("REMESS TALAO  REFERENCIA       DESCRICAO"); }
    // The print choice is ignored. A posting without an end date cannot be placed in the range, so
    // it is refused.
    bool aceita(const PrimeiraBaixa& b, int, const QDateTime& ini, const QDateTime& fim) const override
    {
        return b.existe && b.fim.isValid() && dentro(b.fim, ini, fim);
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa&, int) const override
    {
        c.q1 += p.quant;
        c.tot1 += p.quant;
        // Quantity less balance is what was produced: 100 with a balance of 30 adds 100 to the
        // first figure and 70 to the second.
        c.q2 += p.quant - p.saldo;
        c.tot2 += p.quant - p.saldo;
    }
};

// Lists forecasts with or without postings; a missing posting date never excludes one. The posting
// dates matter only for Produzidas and Todas.
class EstrategiaTolvek : public Estrategia {
public:
    EstrategiaTolvek() { cabecalhoFixo = QStringLiteral("REMESS TALAO  REFERENC         CABEDAL"); }
    bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const override
    {
        if (!b.existe) return true;
        // Judged by the end of the posting; one without an end is kept.
        if (imp == Produzidas) return !b.fim.isValid() || dentro(b.fim, ini, fim);
        if (imp == Todas) {
            // The start decides when there is one, otherwise the end. A posting from before the
            // range that ended within it is therefore left out under Todas.
            const QDateTime d = b.ini.isValid() ? b.ini : b.fim;
            return !d.isValid() || dentro(d, ini, fim);
        }
        return true;
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int) const override
    {
        // The first figure counts the full quantity only once a posting exists: an unposted
        // forecast of 100 adds 0 here.
        const qint64 pares = b.existe ? p.quant : 0;
        c.q1 += pares;
        c.tot1 += pares;
        c.q2 += p.quant - p.saldo;
        c.tot2 += p.quant - p.saldo;
    }
    void fixas(int linha, const Previsao& p) const override
    {
        // Cut to 45 characters, the name ends at column 32 + 45 - 1 = 76, clear of the quantity at
        // 79.
        Estrategia::fixas(linha, Previsao{p.progr, p.talao, p.quant, p.saldo, p.referencia, p.nome.left(45)});
    }
};

// A narrower layout with up to six rails and a single quantity per rail. Six blocks from column 24
// in steps of 19 put the last at 119; its dates run from 124 to 136, the page width.
class EstrategiaMorvenk : public Estrategia {
public:
    EstrategiaMorvenk()
    {
        maxColunas = 6;
        colInicial = 24;
        passo = 19;
        largura = 136;
        maxCodigoData = 6;
    }
    // Four characters of the description and the 15 of the literal make one step of 19. INICIO
    // then stands at col + 5 and FIM at col + 12, where the cell prints its dates.
    QString tituloTrilho(const QString& descricao) const override { return descricao.left(4) + QStringLiteral(" INICIO FIM    "); }
    bool aceita(const PrimeiraBaixa& b, int imp, const QDateTime& ini, const QDateTime& fim) const override
    {
        // Only a posting with an end date can exclude a forecast, and not at all under Em Aberto.
        if (imp == EmAberto || !b.existe || !b.fim.isValid()) return true;
        return dentro(b.fim, ini, fim);
    }
    void acumula(Coluna& c, const Previsao& p, const PrimeiraBaixa& b, int imp) const override
    {
        qint64 v = 0;
        // Em Aberto shows what is still to be made; the other choices show what was made, and only
        // once the first posting has an end. With 100 and a balance of 30 that is 30 or 70.
        if (imp == EmAberto) v = p.saldo;
        else if (b.existe && b.fim.isValid()) v = p.quant - p.saldo;
        c.q1 += v;
        c.tot1 += v;
    }
    void fixas(int linha, const Previsao& p) const override
    {
        Escreve(linha, 1, QString::number(p.talao));
        Escreve(linha, 8, p.referencia.left(8));
        Escreve(linha, 18, d4(p.quant));
    }
    void celula(int linha, const Coluna& c, const QString& ini, const QString& fim) const override
    {
        Escreve(linha, c.col, d4(c.q1));
        Escreve(linha, c.col + 5, ini + QLatin1Char(' ') + fim);
    }
    void totais(int linha, qint64 pares, const QList<Coluna>& cols) const override
    {
        Escreve(linha, 9, QStringLiteral("TOTAIS:"));
        Escreve(linha, 17, d5(pares));
        // Five digits from col - 1 end where the four of the cell end, at col + 3.
        for (const Coluna& c : cols) Escreve(linha, c.col - 1, d5(c.tot1));
    }
    void colunas(const QString& cLinha) const override
    {
        // Advances the counter by two lines, not three, because labels and rail titles share one
        // line.
        RunState& run = Run();
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, QStringLiteral("TALAO  REFERENC  QTDE"));
        Escreve(run.nLinhaAtual, 24, cLinha);
        ++run.nLinhaAtual;
        Escreve(run.nLinhaAtual, 1, ReguaPagina());
    }
};

// A new type that needs its own rules must be added here, or it gets those of EstrategiaBaixas.
std::unique_ptr<Estrategia> estrategia(TfoRelPrevMatriz::Tipo t)
{
    switch (t) {
    case TfoRelPrevMatriz::Tipo::Tolvek: return std::make_unique<EstrategiaTolvek>();
    case TfoRelPrevMatriz::Tipo::Morvenk: return std::make_unique<EstrategiaMorvenk>();
    default: return std::make_unique<EstrategiaBaixas>();
    }
}

} // namespace

TfoRelPrevMatriz::TfoRelPrevMatriz(Tipo tipo, db::Database* db, int filial, QWidget* parent)
    : gui::Form(parent), tipo_(tipo), db_(db), filial_(filial)
{
    const bool baixas = tipo == Tipo::Baixas, morvenk = tipo == Tipo::Morvenk;
    setWindowTitle(baixas ? QStringLiteral("Relatório Baixa Previsões de Produção") : QStringLiteral("Relatório Previsões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    setCentered(true);
    auto* box = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    // six rails at most have a place on the page
    edTrilhos = grid.row(QStringLiteral("Trilhos"), gui::edit(fields, QStringLiteral("edTrilhos"), morvenk ? 11 : 15,
                                                              morvenk ? QStringLiteral("1/2/3/4/5/6") : QStringLiteral("1/2/3/4/5")));
    // Only the Morvenk form lets the user choose rails; the others keep the fixed list 1 to 5. Its
    // limit of 11 characters is six digits and five slashes.
    edTrilhos->setReadOnly(!morvenk);
    const QString mascara = QStringLiteral("!99/99/0000 90:00");
    meDataPrevIni = grid.row(QStringLiteral("Data Prev. Inicial"), gui::maskEdit(fields, QStringLiteral("meDataPrevIni"), mascara));
    meDataPrevFim = grid.row(QStringLiteral("Data Prev. Final"), gui::maskEdit(fields, QStringLiteral("meDataPrevFim"), mascara));
    meDataBaixaIni = grid.row(QStringLiteral("Data Baixa Inicial"), gui::maskEdit(fields, QStringLiteral("meDataBaixaIni"), mascara));
    meDataBaixaFim = grid.row(QStringLiteral("Data Baixa Final"), gui::maskEdit(fields, QStringLiteral("meDataBaixaFim"), mascara));
    if (tipo == Tipo::Tolvek) {
        auto* grupo = gui::groupBox(fields, QStringLiteral("gbRemessas"), QStringLiteral(" Remessas "));
        auto* gl = new QVBoxLayout(grupo);
        gl->addWidget(gui::label(grupo, QStringLiteral("lbRemessas"), QStringLiteral("Números separados por vírgula")));
        edRemessa = gui::edit(grupo, QStringLiteral("edRemessa"), 0, QStringLiteral("0"));
        gl->addWidget(edRemessa);
        grid.addWide(grupo);
    } else if (morvenk) {
        // The Baixas form gets no edRemessa, so code that reads the field must first look at the
        // type.
        edRemessa = grid.row(QStringLiteral("Remessa"), gui::edit(fields, QStringLiteral("edRemessa"), 9, QStringLiteral("0")));
    }
    if (!baixas) {
        cbImprimir = grid.row(QStringLiteral("Imprimir"), gui::comboBox(fields, QStringLiteral("cbImprimir"),
                                                                      {QStringLiteral("Em Aberto"), QStringLiteral("Produzidas"), QStringLiteral("Todas")}));
        // Works because the items were added in the order of the Imprimir values.
        cbImprimir->setCurrentIndex(Todas);
    }
    box->addWidget(fields);
    btnImprimir = gui::button(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), [this] { ImprimirClick(); });
    btnFechar = gui::button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnImprimir, btnFechar}));
}

// Works in two stages: the input is checked first, and a bad value ends the method before the
// print choice is offered. The report itself runs inside ExecutaRelatorio, and its print job opens
// only at the first forecast that qualifies.
void TfoRelPrevMatriz::ImprimirClick()
{
    // Local copies go to EmpresaEFilial, so the form's own members keep their values.
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    const std::unique_ptr<Estrategia> est = estrategia(tipo_);

    // rail columns: one digit per rail; a rail the register lacks gets none
    QList<Coluna> cols;
    QString cLinha;
    QVariantList trilhos;
    {
        db::Query t(*db, QStringLiteral("SELECT Descricao FROM TRILHO WHERE Filial = :fil AND Cod_Trilho = :cod"));
        // Read character by character, so a rail code has one digit: "12" means rails 1 and 2, the
        // same as "1/2".
        for (const QChar ch : edTrilhos->text()) {
            if (ch == QLatin1Char('/')) continue;
            if (!ch.isDigit()) {
                Messages::error(gui::invalidIntegerText(QString(ch)));
                edTrilhos->setFocus();
                return;
            }
            // Goes on instead of stopping, so a wrong character further on is still reported.
            if (cols.size() >= est->maxColunas) continue;   // no place on the page
            const int cod = ch.digitValue();
            if (trilhos.contains(cod)) continue;   // a second column of a rail would stay empty
            t.Close();
            t.SetParam(QStringLiteral("fil"), filial);
            t.SetParam(QStringLiteral("cod"), cod);
            t.Open();
            if (t.Eof()) continue;
            // The position counts the rails accepted so far, so an unknown rail leaves no gap: the
            // third accepted one starts at 85 + 2 * 24 = 133 in the standard layout.
            cols << Coluna{cod, est->colInicial + int(cols.size()) * est->passo};
            // Added in the same pass as the column, so title and block keep the same order.
            cLinha += est->tituloTrilho(t.Fields(0).AsString());
            trilhos << cod;
        }
    }
    const auto prevIni = meDataPrevIni->dateTime();
    if (!prevIni) return;
    const auto prevFim = meDataPrevFim->dateTime();
    if (!prevFim) return;
    const auto baixaIni = meDataBaixaIni->dateTime();
    if (!baixaIni) return;
    const auto baixaFim = meDataBaixaFim->dateTime();
    if (!baixaFim) return;
    // Equal dates pass, giving a range of a single moment.
    if (*prevFim < *prevIni) {
        Messages::plain(QStringLiteral("Data Final menor que Inicial!"));
        meDataPrevFim->setFocus();
        return;
    }
    // Stays empty for the Baixas type, and the query is then not limited by programme.
    QVariantList programas;
    if (tipo_ == Tipo::Tolvek) {
        for (const QString& parte : edRemessa->text().split(QLatin1Char(','))) {
            try {
                // The first piece that does not convert stops the print, with the focus back on
                // the field.
                programas << gui::ToInteger(parte);
            } catch (const gui::ConvertError& e) {
                Messages::error(e.message());
                edRemessa->setFocus();
                return;
            }
        }
    } else if (tipo_ == Tipo::Morvenk) {
        int prog = 0;
        if (!LeInteiro(edRemessa, &prog)) return;
        programas << prog;
    }
    // The Baixas form has no choice to offer and reports forecasts with production.
    const int imp = cbImprimir ? cbImprimir->currentIndex() : Produzidas;

    RunState& run = Run();
    PrintSettings& ps = Print();
    ps.cTipoImpressao = QLatin1Char('T');
    ps.cCompressao = kComprimido;
    EscolheImpressao();
    // The print job is not open yet, so answering No needs no clean-up.
    if (Messages::show(gui::MsgKind::Confirmation, QStringLiteral("Confirma emissão ?"), gui::MsgButton::Yes | gui::MsgButton::No)
        == gui::MsgButton::No)
        return;

    // The 16 characters taken from each field are a whole date and time as the mask lays it out:
    // ten for the date, a space and five for the time.
    QString titulo;
    if (tipo_ == Tipo::Baixas)
        titulo = QStringLiteral("RELATORIO DE BAIXAS DE PROGRAMACAO DE PRODUCAO: ") + meDataPrevIni->text().left(16) + QStringLiteral(" A ")
                 + meDataPrevFim->text().left(16);
    else
        titulo = QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  ") + meDataPrevIni->text().left(16) + QStringLiteral(" A ")
                 + meDataPrevFim->text().left(16) + QStringLiteral("  -  Remessa: ") + edRemessa->text();

    // The left join keeps a forecast whose product is not in ESTPROMA.
    QString sql = QStringLiteral(
        "SELECT p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev, p.Cod_Trilho, p.Quantidade, p.Qtd_Saldo, e.REFERENCIA, e.NOME1 "
        "FROM PREVPRO2 p LEFT JOIN ESTPROMA e ON e.Filial = p.Filial AND e.Cod_Reduz = p.Cod_Reduz "
        "WHERE p.Filial = :fil AND p.Ini_Prev BETWEEN :dini AND :dfim AND p.Cod_Trilho IN (:trilhos)");
    if (!programas.isEmpty()) sql += QStringLiteral(" AND p.Num_Progr IN (:progs)");
    // Todas adds no condition on the balance.
    if (imp == EmAberto) sql += QStringLiteral(" AND p.Qtd_Saldo = p.Quantidade");
    else if (imp == Produzidas) sql += QStringLiteral(" AND p.Qtd_Saldo <> p.Quantidade");
    // key order: the talões of a programme come together
    sql += QStringLiteral(" ORDER BY p.Num_Progr, p.Num_Talao, p.Cod_Reduz, p.Seq_Prev");
    db::Query q(*db, sql);
    q.SetParam(QStringLiteral("fil"), filial);
    q.SetParam(QStringLiteral("dini"), *prevIni);
    q.SetParam(QStringLiteral("dfim"), *prevFim);
    q.SetParamList(QStringLiteral("trilhos"), trilhos);
    if (!programas.isEmpty()) q.SetParamList(QStringLiteral("progs"), programas);
    // Run once per forecast with new parameters. Only its first row is read, so the order by
    // Seq_Baixa is what makes it the first posting.
    db::Query post(*db, QStringLiteral("SELECT Ini_Prod, Fim_Prod FROM BXPRVPR2 WHERE Filial = :fil AND Num_Progr = :prog "
                                       "AND Num_Talao = :tal AND Cod_Reduz = :prod AND Seq_Prev = :seq ORDER BY Seq_Baixa"));
    // Finds the component that the product's FICHATIT rows name under the application CABEDAL; the
    // first by COMPLFICHA and OrdComp is used.
    db::Query cabedal(*db, QStringLiteral("SELECT c.NOME1 FROM FICHATIT f JOIN APLICA a ON a.Cod_Aplica = f.APLICACAO "
                                          "LEFT JOIN ESTPROMA c ON c.Filial = f.Filial AND c.Cod_Reduz = f.Componente "
                                          "WHERE f.Filial = :fil AND f.Cod_Reduz = :prod AND UPPER(TRIM(a.DESC_APLIC)) = 'CABEDAL' "
                                          "ORDER BY f.COMPLFICHA, f.OrdComp"));

    auto cabecalho = [&] {
        CabecalhoPagina(titulo, QString());
        est->colunas(cLinha);
    };
    ExecutaRelatorio([&] {
        // Also keeps the query from being opened with an empty list of rails.
        if (cols.isEmpty()) return;   // no rail chosen exists: nothing qualifies
        // The rows are read once, forwards only.
        q.SetUniDirectional(true);
        q.Open();
        bool aberta = false;
        int progAnt = 0, talaoAnt = 0, linha = 0;
        qint64 totRemessa = 0;
        // Indexed by the rail's code, not by its place on the page, hence one extra slot and the
        // range checks wherever they are used.
        QList<QString> dIni(est->maxCodigoData + 1), dFim(est->maxCodigoData + 1);
        auto fechaLinha = [&] {
            // Writes a cell for every chosen rail, so one without a forecast in the line shows 0
            // and blank dates.
            for (const Coluna& c : cols) {
                // A code outside the range has no slot: rail 7 on a six-rail page prints its
                // quantities with blank dates.
                const bool temData = c.trilho >= 1 && c.trilho <= est->maxCodigoData;
                est->celula(linha, c, temData ? dIni[c.trilho] : QString(), temData ? dFim[c.trilho] : QString());
            }
        };
        auto fechaPrograma = [&] {
            ++run.nLinhaAtual;
            // Must run after the last line of the programme is closed and before its totals are
            // cleared.
            est->totais(run.nLinhaAtual, totRemessa, cols);
            ++run.nLinhaAtual;   // a blank line after the programme's totals
            totRemessa = 0;
            for (Coluna& c : cols) c.tot1 = c.tot2 = 0;
        };
        for (; !q.Eof(); q.Next()) {
            const int trilho = q.Fields(4).AsInteger();
            Coluna* coluna = nullptr;
            for (Coluna& c : cols)
                if (c.trilho == trilho) { coluna = &c; break; }
            // The query already limits the rails; this guards the pointer used below.
            if (!coluna) continue;
            PrimeiraBaixa b;
            post.Close();
            post.SetParam(QStringLiteral("fil"), filial);
            post.SetParam(QStringLiteral("prog"), q.Fields(0).Value());
            post.SetParam(QStringLiteral("tal"), q.Fields(1).Value());
            post.SetParam(QStringLiteral("prod"), q.Fields(2).Value());
            post.SetParam(QStringLiteral("seq"), q.Fields(3).Value());
            post.Open();
            if (!post.Eof()) {
                b.existe = true;
                // A null date stays invalid, which the acceptance rules and seisDigitos both treat
                // as not filled.
                if (!post.Fields(0).IsNull()) b.ini = post.Fields(0).AsDateTime();
                if (!post.Fields(1).IsNull()) b.fim = post.Fields(1).AsDateTime();
            }
            // Comes before the line handling, so a refused forecast neither opens a line nor
            // counts in a total.
            if (!est->aceita(b, imp, *baixaIni, *baixaFim)) continue;
            // Fractions are dropped, not rounded: 12.75 becomes 12.
            Previsao p{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), qint64(std::trunc(q.Fields(5).AsFloat())),
                       qint64(std::trunc(q.Fields(6).AsFloat())), q.Fields(7).AsString(), q.Fields(8).AsString()};
            // Relies on the key order of the query. Further forecasts of the same programme and
            // talão join the open line; reference, name and quantity come from the first. Two of
            // 100 on rails 1 and 2 therefore add 100 to the programme's total and 100 to each
            // rail.
            if (!aberta || p.progr != progAnt || p.talao != talaoAnt) {
                if (!aberta) {
                    run.nPagina = 0;
                    ps.nLinhasPag = ps.nLinhasPorPagina;
                    ps.nColunasPag = est->largura;
                    // Forces a header before the first line: the counter becomes 100, which is
                    // past nLinhasPag - 5 on a page of fewer than 105 lines.
                    run.nLinhaAtual = 99;
                    AbreImpressao();
                    LimpaPagina();
                } else {
                    // The old line must be written before its quantities and dates are cleared
                    // below, and before the programme's totals go under it.
                    fechaLinha();
                    if (p.progr != progAnt) fechaPrograma();
                }
                ++run.nLinhaAtual;
                if (run.nLinhaAtual > ps.nLinhasPag - 5) {
                    cabecalho();
                    ++run.nLinhaAtual;
                }
                // Kept apart from the counter, because the rail cells are written to this line
                // later.
                linha = run.nLinhaAtual;
                if (tipo_ == Tipo::Tolvek) {
                    cabedal.Close();
                    cabedal.SetParam(QStringLiteral("fil"), filial);
                    cabedal.SetParam(QStringLiteral("prod"), q.Fields(2).Value());
                    cabedal.Open();
                    // Replaces the product's name with the component's; without a component the
                    // column stays blank.
                    p.nome = cabedal.Eof() ? QString() : cabedal.Fields(0).AsString();
                }
                est->fixas(linha, p);
                // counted per line, so a talão number reused by another programme still adds up
                totRemessa += p.quant;
                progAnt = p.progr;
                talaoAnt = p.talao;
                aberta = true;
                // Without this, a rail with no forecast in the new line would show the dates of
                // the line before.
                for (QString& s : dIni) s.clear();
                for (QString& s : dFim) s.clear();
                for (Coluna& c : cols) c.q1 = c.q2 = 0;
            }
            // Must follow the clearing above, or the first forecast of a line would be lost from
            // its cell.
            est->acumula(*coluna, p, b, imp);
            if (trilho >= 1 && trilho <= est->maxCodigoData) {
                // Quantities of several forecasts on one rail add up, but the dates are those of
                // the last one read.
                dIni[trilho] = seisDigitos(b.ini);
                dFim[trilho] = seisDigitos(b.fim);
            }
        }
        if (!aberta) return;   // no forecast qualifies: no page
        // The loop closes a line only when another begins, so the last line and its programme are
        // closed here.
        fechaLinha();
        fechaPrograma();
        ImprimePagina();
        FechaImpressao();
    });
    btnFechar->setFocus();
}

// The three forms differ only in the type they pass on and in their object name; fields, rules and
// layout follow from the type.
TfoRelBaixaPrevProducaoPorDataTolvek::TfoRelBaixaPrevProducaoPorDataTolvek(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(Tipo::Baixas, db, filial, parent)
{
    setObjectName(QStringLiteral("TfoRelBaixaPrevProducaoPorDataTolvek"));
}

TfoRelPrevProducaoTolvekNew::TfoRelPrevProducaoTolvekNew(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(Tipo::Tolvek, db, filial, parent)
{
    setObjectName(QStringLiteral("TfoRelPrevProducaoTolvekNew"));
}

TfoRelPrevProducaoDVMorvenk::TfoRelPrevProducaoDVMorvenk(db::Database* db, int filial, QWidget* parent)
    : TfoRelPrevMatriz(Tipo::Morvenk, db, filial, parent)
{
    setObjectName(QStringLiteral("TfoRelPrevProducaoDVMorvenk"));
}

} // namespace pcp::planning
