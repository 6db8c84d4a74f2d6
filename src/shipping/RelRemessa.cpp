/*
 * A landscape grid of remittance lines is produced, with further uppers listed under their line
 * and totals by model, by colour and overall. One column list, computed from the chosen model and
 * the page width, drives the titles, detail, sub-detail and footers, which keeps them aligned. The
 * main row source notes the row it is converting in a shared pointer, and FonteCabedais reads that
 * pointer to find the uppers belonging to it. Hence a detail row has to be fetched before its
 * sub-detail is started.
 */
#include "shipping/RelRemessa.h"
#include "platform/report/Report.h"
#include "shipping/RelatorioPaisagem.h"
#include <algorithm>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

using namespace report;

// Ten fixed names followed by one per size. valoresLinha() has to deliver its values in the same
// order, the sizes included.
QStringList camposLinha()
{
    QStringList c{u"Remessa"_s, u"Modelo"_s, u"Num_Talao"_s, u"Material2"_s, u"Cabedal"_s, u"Aplic3"_s, u"Aplic4"_s, u"Cor"_s,
                  u"Etiqueta"_s, u"Pares"_s};
    for (const TamanhoRemessa& t : TamanhosRemessa()) c << t.campo;
    return c;
}

QVariantList valoresLinha(const LinhaRemessa& l)
{
    QVariantList v{l.remessa, l.modelo, l.numTalao, l.materiais[0], l.materiais[1], l.materiais[2], l.materiais[3], l.cor,
                   l.etiqueta, l.paresInteiros()};
    // A size without a quantity stays null, which keeps it distinct from a stored zero.
    for (const std::optional<double>& q : l.pares) v << (q ? QVariant(*q) : QVariant());
    return v;
}

// The further uppers of the detail row being printed: the sub-detail follows its master.
class FonteCabedais : public RowSource {
public:
    // Takes over its own map, so the list pointer kept by first() stays valid for as long as this
    // source exists.
    FonteCabedais(std::shared_ptr<const LinhaRemessa*> atual, std::map<Remessa::Chave, QList<CabedalRemessa>> cabedais)
        : atual_(std::move(atual)), cabedais_(std::move(cabedais)) {}
    // Looks up the current master row afresh and starts at its first upper. It returns false when
    // no row has been converted yet, or when the key of remittance, model and slip has no uppers
    // or an empty list.
    bool first() override
    {
        lista_ = nullptr;
        pos_ = 0;
        if (!*atual_) return false;
        const LinhaRemessa& l = **atual_;
        const auto it = cabedais_.find(Remessa::Chave{l.remessa, l.modelo, l.numTalao});
        if (it != cabedais_.end()) lista_ = &it->second;
        return lista_ && !lista_->isEmpty();
    }
    // Without a list the position is not advanced, and the result is false.
    bool next() override { return lista_ && ++pos_ < lista_->size(); }
    QStringList fieldNames() const override
    {
        return {u"Remessa"_s, u"Modelo"_s, u"Num_Talao"_s, u"Material"_s, u"Material1"_s, u"Material2"_s, u"Material3"_s, u"Material4"_s};
    }
    QVariant value(int campo) const override
    {
        // Before a successful first(), or past the last upper, a field reads as an empty value
        // instead of indexing outside the list.
        if (!lista_ || pos_ >= lista_->size()) return {};
        const CabedalRemessa& c = lista_->at(pos_);
        switch (campo) {
        case 0: return c.remessa;
        case 1: return c.modelo;
        case 2: return c.numTalao;
        case 3: return c.material;
        // Fields 4 to 7 map to materials 0 to 3, so field 6, "Material3", reads materiais[2].
        // Higher numbers give an empty value.
        default: return campo - 4 < 4 ? QVariant(c.materiais[size_t(campo - 4)]) : QVariant();
        }
    }

private:
    // The pointer is shared with the row converter in RelatorioRemessa, which changes what it
    // points to; this class only reads it.
    std::shared_ptr<const LinhaRemessa*> atual_;
    std::map<Remessa::Chave, QList<CabedalRemessa>> cabedais_;
    const QList<CabedalRemessa>* lista_ = nullptr;
    qsizetype pos_ = 0;
};

// A column of the grid: its title, what the detail and the sub-detail show, whether the footers
// sum it.
struct Coluna {
    Coluna(QString t = {}, QString c = {}, QString sub = {}, double l = 0, bool s = false, Qt::Alignment a = Qt::AlignLeft, QString m = {})
        : titulo(std::move(t)), campo(std::move(c)), campoSub(std::move(sub)), largura(l), soma(s), alinha(a), mascara(std::move(m)) {}
    QString titulo, campo, campoSub;
    double largura = 0;
    bool soma = false;
    Qt::Alignment alinha = Qt::AlignLeft;
    QString mascara;
    // Left edge, filled in by colunas() once all the widths are known.
    double x = 0;
};

QList<Coluna> colunas(const CriteriosRemessa& c, double largura)
{
    const bool um = c.modelo == ModeloRemessa::Um;
    QList<Coluna> l;
    if (um) l << Coluna{u"REM"_s, u"Remessa"_s, {}, 12};
    l << Coluna{u"TALÃO"_s, u"Num_Talao"_s, {}, um ? 13.0 : 14.0, false, Qt::AlignHCenter};
    l << Coluna{u"MODELO"_s, u"Modelo"_s, {}, um ? 22.0 : 24.0};
    const QStringList campos{u"Material2"_s, u"Cabedal"_s, u"Aplic3"_s, u"Aplic4"_s};
    // The model decides how many material columns there are. The k-th one shows field campos[k] in
    // the detail and "Material" with k + 1 in the sub-detail, so a further upper prints below the
    // matching material of its line.
    for (int k = 0; k < AplicacoesDoModelo(c.modelo); ++k)
        l << Coluna{c.aplicacoes.value(k), campos[k], u"Material"_s + QString::number(k + 1), um ? 33.0 : 28.0};
    // room for a label material of two words ("ETIQUETA TECIDO")
    l << Coluna{u"ETIQUETA"_s, u"Etiqueta"_s, {}, um ? 32.0 : 30.0};
    l << Coluna{u"PARES"_s, u"Pares"_s, {}, um ? 12.0 : 13.0, true, Qt::AlignHCenter, u"###0"_s};
    const double fixas = [&] {
        double s = 0;
        for (const Coluna& x : l) s += x.largura;
        return s;
    }();
    // Set aside before the sizes are given their share, because the three closing columns are
    // added after them.
    const double extras = um ? 3 * 14.8 : 0;
    // What remains is split evenly over nine size columns, which must be the number of `inteiro`
    // sizes for the grid to end at the frame. Model `Um` with two materials in 260 mm has 157
    // fixed and 44.4 extra, leaving 58.6, or about 6.5 mm a size.
    const double tam = (largura - fixas - extras) / 9;
    for (const TamanhoRemessa& t : TamanhosRemessa())
        if (t.inteiro) l << Coluna{t.tamanho, t.campo, {}, tam, true, Qt::AlignHCenter};
    // These columns have a title but no field, so the detail shows only their ruled, empty cells.
    if (um)
        for (const QString& t : {u"ATELIER"_s, u"SAÍDA"_s, u"ENTREGA"_s}) l << Coluna{t, {}, {}, 14.8};
    double x = 0;
    for (Coluna& col : l) {
        col.x = x;
        x += col.largura;
    }
    return l;
}

// The column rules of the grid across a band, from `primeira` on, and its frame.
void regua(Band& b, const QList<Coluna>& cols, qsizetype primeira, double largura)
{
    b.addRect(u"shGrade"_s, {0, 0, largura, b.height}, 0.2);
    // Starts at column 1 at the earliest, since the left edge of column 0 is already drawn by the
    // frame.
    for (qsizetype i = std::max<qsizetype>(primeira, 1); i < cols.size(); ++i)
        b.addVLine(u"lnCol"_s + QString::number(i), cols[i].x, 0, b.height);
}

void rodape(Band& b, const QList<Coluna>& cols, const QString& titulo, const QString& nome, double largura)
{
    // The footer title takes the room of all columns before the first summed one, and the rules
    // start there so that none cuts through the text. In the 260 mm example PARES begins at 145
    // mm, which gives the title 143 mm.
    qsizetype primeiraSoma = 0;
    while (primeiraSoma < cols.size() && !cols[primeiraSoma].soma) ++primeiraSoma;
    regua(b, cols, primeiraSoma, largura);
    Label& t = b.addLabel(u"lb"_s + nome, {1, 0.8, cols.value(primeiraSoma).x - 2, b.height - 1.2}, titulo);
    t.font.bold = true;
    for (const Coluna& c : cols)
        if (c.soma) {
            // The footer's own name goes into the element name, keeping the sums of the three
            // footers apart.
            Sum& s = b.addSum(u"QRExpr"_s + nome + c.campo, {c.x, 0.8, c.largura, b.height - 1.2}, c.campo, u"###0"_s);
            s.align = Qt::AlignHCenter;
            s.font.bold = true;
        }
}

} // namespace

std::unique_ptr<report::Report> RelatorioRemessa(const Remessa& r, const CriteriosRemessa& c, const QString& nomeFilial)
{
    using namespace report;
    // Holds the address of the row being printed; null until the first row is converted.
    auto atual = std::make_shared<const LinhaRemessa*>(nullptr);
    // Converting a row has a deliberate side effect: it points `atual` at that row, which is what
    // ties the sub-detail below to its master.
    auto rep = RelatorioPaisagem(u"QuickRep1"_s, u"Relatório de Remessas"_s, Paper::Letter,
                                 std::make_shared<ListRowSource<LinhaRemessa>>(r.linhas, camposLinha(), [atual](const LinhaRemessa& l) {
                                     *atual = &l;
                                     return valoresLinha(l);
                                 }));
    // narrow side margins: the grid takes the room of the texts
    rep->setMargins(5, 10, 5, 10);
    // Taken after the margins, because colunas() divides exactly this width.
    const double w = rep->contentWidth();
    const QList<Coluna> cols = colunas(c, w);

    Band& cab = rep->addBand(BandKind::PageHeader, u"QRBand2"_s, 21);
    Label& filial = cab.addLabel(u"lbFilial"_s, {0, 0, 170, 5}, nomeFilial);
    filial.font = FontSpec{u"Arial"_s, 10, true};
    Label& faixa = cab.addLabel(u"lbRemessa"_s, {0, 6, 170, 4.5}, u"Remessa: "_s + c.remessaIni + u" a "_s + c.remessaFim);
    faixa.font = FontSpec{u"Arial"_s, 9};
    SystemValue& data = cab.addSystem(u"lbData"_s, {w - 75, 0, 40, 4.5}, SystemKind::Date, u"Data: "_s);
    data.mask = u"dd/mm/yyyy"_s;
    data.font = FontSpec{u"Arial"_s, 9};
    SystemValue& pag = cab.addSystem(u"lbPagina"_s, {w - 30, 0, 30, 4.5}, SystemKind::PageNumber, u"Pág.: "_s);
    pag.font = FontSpec{u"Arial"_s, 9};
    pag.align = Qt::AlignRight;
    cab.addRect(u"shTitulos"_s, {0, 14, w, 7}, 0.3);
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const Coluna& col = cols[i];
        Label& t = cab.addLabel(u"lbTit"_s + QString::number(i), {col.x + 0.5, 15.2, col.largura - 1, 4.6}, col.titulo);
        t.font = FontSpec{u"Arial"_s, 7, true};
        t.align = Qt::AlignHCenter;
        if (i > 0) cab.addVLine(u"lnTit"_s + QString::number(i), col.x, 14, 7);
    }

    Band& det = rep->detail(u"QRBand3"_s, 5);
    regua(det, cols, 0, w);
    for (const Coluna& col : cols)
        if (!col.campo.isEmpty()) {
            FieldText& f = det.addField(u"QRDB"_s + col.campo, {col.x + 0.6, 0.7, col.largura - 1.2, 3.8}, col.campo, col.mascara);
            f.align = col.alinha;
        }

    // The source gets its own copy of the uppers, along with the same `atual` pointer that the
    // converter updates.
    SubDetail& sub = rep->addSubDetail(u"QRSubDetail1"_s, std::make_shared<FonteCabedais>(atual, r.cabedais), 4.5);
    regua(*sub.band, cols, 0, w);
    // Only the material columns have a sub-detail field; the others show just their rules on these
    // rows.
    for (const Coluna& col : cols)
        if (!col.campoSub.isEmpty()) sub.band->addField(u"QRDBSub"_s + col.campoSub, {col.x + 0.6, 0.5, col.largura - 1.2, 3.6}, col.campoSub);

    // Rows are printed in the order of r.linhas and are not sorted here, so those of one model,
    // and of one colour, need to be adjacent to share a single total.
    Group& modelo = rep->addGroup(u"QRGroupModelo"_s, {u"Modelo"_s});
    rodape(rep->addGroupFooter(modelo, u"QRBandModelo"_s, 5.5), cols, u"Total do Modelo"_s, u"Modelo"_s, w);
    Group& cor = rep->addGroup(u"QRGroupCor"_s, {u"Cor"_s});
    Band& rodapeCor = rep->addGroupFooter(cor, u"QRBandCor"_s, 5.5);
    rodape(rodapeCor, cols, u"Total da Cor"_s, u"Cor"_s, w);
    // The colour footer is always built and merely hidden when its totals are not wanted, so the
    // other bands are laid out the same in both cases.
    rodapeCor.visible = c.totalizaCor;
    rodape(rep->addBand(BandKind::Summary, u"QRBandGeral"_s, 5.5), cols, u"Total Geral"_s, u"Geral"_s, w);
    return rep;
}

} // namespace pcp::shipping
