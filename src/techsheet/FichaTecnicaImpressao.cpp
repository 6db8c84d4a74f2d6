/*
 * Loads one technical sheet into a FichaImpressao and renders it either as fixed-column text or as
 * a banded report. LeFichaImpressao does all the database work in three queries; the two writers
 * use only the filled structure, so the same data can feed both. Lines whose component has no
 * product record are loaded but left out of both prints, and semCadastro() turns them into
 * messages for the caller. Both writers take line totals from the same helper, so their amounts
 * agree.
 */
#include "techsheet/FichaTecnicaImpressao.h"
#include "core/Instalacoes.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

QStringList FichaImpressao::semCadastro() const
{
    QStringList m;
    // There is one message per line, so a component missing on two lines is named twice.
    for (const LinhaImpressaoFicha& l : linhas)
        if (!l.cadastrado) m << u"Componente "_s + QString::number(l.componente) + u" sem cadastro."_s;
    return m;
}

FichaImpressao LeFichaImpressao(db::Database& db, const ChaveFicha& k, bool porSetor)
{
    FichaImpressao f;
    f.codigo = k.codReduz;
    {
        // The query starts from the product and keeps the complement in the ON clause, so a
        // product without this sheet still gives its reference and name; in the WHERE clause that
        // condition would drop the row. When the product itself is missing, only the code is
        // filled.
        db::Query q(db, u"SELECT p.REFERENCIA, p.NOME1, t.OBSERV1 FROM ESTPROMA p LEFT JOIN FICHATEC t ON t.Filial = p.Filial "
                        "AND t.Cod_Reduz = p.Cod_Reduz AND t.COMPLFICHA = :compl WHERE p.Filial = :fil AND p.Cod_Reduz = :prod"_s);
        q.SetParam(u"compl"_s, ComplementoFicha(k.complemento));
        q.SetParam(u"fil"_s, k.filial);
        q.SetParam(u"prod"_s, k.codReduz);
        q.Open();
        if (!q.Eof()) {
            f.referencia = q.Fields(0).AsString();
            f.nome1 = q.Fields(1).AsString();
            f.observ1 = q.Fields(2).AsString();
        }
    }
    {
        // Both joins are outer ones: a line stays in the result even if its component or its
        // application is not registered.
        db::Query q(db, u"SELECT t.OrdComp, t.Componente, t.QUANTIDADE, t.OBSERV, t.NumCortes, c.Cod_Reduz, c.REFERENCIA, c.NOME1, "
                        "c.UNID_PAD, c.LISTA1, a.DESC_APLIC FROM FICHATIT t "
                        "LEFT JOIN ESTPROMA c ON c.Filial = t.Filial AND c.Cod_Reduz = t.Componente "
                        "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
                        "WHERE t.Filial = :fil AND t.Cod_Reduz = :prod AND t.COMPLFICHA = :compl ORDER BY "_s
                            + (porSetor ? u"t.Setor DESC, t.OrdComp"_s : u"t.OrdComp"_s));
        q.SetParam(u"fil"_s, k.filial);
        q.SetParam(u"prod"_s, k.codReduz);
        q.SetParam(u"compl"_s, ComplementoFicha(k.complemento));
        // The rows are read once, forwards, and copied into the structure, so the query need not
        // keep the ones already passed.
        q.SetUniDirectional(true);
        int pos = 0;
        for (q.Open(); !q.Eof(); q.Next()) {
            LinhaImpressaoFicha l;
            // The number counts each line read, including those the prints leave out: if the
            // second of three has no record, the text print shows 001 and 003.
            l.posicao = ++pos;
            l.ordComp = q.Fields(0).AsInteger();
            l.componente = q.Fields(1).AsInteger();
            l.quantidade = q.Fields(2).AsFloat();
            l.observ = q.Fields(3).AsString();
            l.numCortes = q.Fields(4).AsInteger();
            // The component's own key is NULL exactly when the outer join found no product,
            // whereas an empty name or reference could also occur in a real record.
            l.cadastrado = !q.Fields(5).IsNull();
            l.referencia = q.Fields(6).AsString();
            l.nome1 = q.Fields(7).AsString();
            l.unidade = q.Fields(8).AsString();
            l.preco = q.Fields(9).AsFloat();
            l.aplicacao = q.Fields(10).AsString();
            f.linhas << l;
        }
    }
    {
        db::Query q(db, u"SELECT NOME, FIL_ENDERE, FIL_NUMERO, FIL_BAIRRO, FIL_CEP, FIL_CIDADE, FIL_ESTADO, FIL_FONE, CGC, INSCEST "
                        "FROM FILIAL WHERE Filial = :fil"_s);
        q.SetParam(u"fil"_s, k.filial);
        q.Open();
        // Without a branch record the texts stay empty and the number 0, and the report then
        // prints its captions without values.
        if (!q.Eof()) {
            FilialImpressao& b = f.filial;
            b.nome = q.Fields(0).AsString();
            b.endereco = q.Fields(1).AsString();
            b.numero = q.Fields(2).AsInteger();
            b.bairro = q.Fields(3).AsString();
            b.cep = q.Fields(4).AsString();
            b.cidade = q.Fields(5).AsString();
            b.estado = q.Fields(6).AsString();
            b.fone = q.Fields(7).AsString();
            b.cgc = q.Fields(8).AsString();
            b.inscEst = q.Fields(9).AsString();
        }
    }
    return f;
}

namespace {
// the price times the quantity as stored, only the product rounded to four decimals
Currency totalDaLinha(const LinhaImpressaoFicha& l) { return Currency::fromDouble(l.preco * l.quantidade); }
} // namespace

void EscreveFichaTecnica(RelatorioTexto& rel, const FichaImpressao& f, bool comPreco, int instalacao)
{
    const bool ferun = instalacao == instalacao::Ferun;
    // Writes the page heading and leaves nLinhaAtual on the first free row below the ruler, where
    // the next sheet line goes.
    auto cabecalho = [&] {
        rel.CabecalhoPagina(u"FICHA TECNICA"_s, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, u"COD: "_s + QString::number(f.codigo) + u" - REF: "_s + f.referencia + u" - DESCR: "_s + f.nome1);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, u"IT. CODIGO REFERENCIA   DESCRICAO DO COMPONENTE"_s);
        rel.Escreve(rel.nLinhaAtual, 57, u"CONSUMO APLICACAO"_s);
        if (comPreco) {
            rel.Escreve(rel.nLinhaAtual, 83, u"PRECO UN."_s);
            rel.Escreve(rel.nLinhaAtual, 94, u"PRECO TOT."_s);
        }
        if (ferun) rel.Escreve(rel.nLinhaAtual, 83, u"NAVALHA  NR.CORTES"_s);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    rel.IniciaRelatorio(132);
    Currency total;
    for (const LinhaImpressaoFicha& l : f.linhas) {
        if (!l.cadastrado) continue;
        if (rel.NovaLinha(4)) cabecalho();
        // The row is taken after the possible heading, because cabecalho() moves nLinhaAtual; read
        // earlier, it would put the line over the heading.
        const int li = rel.nLinhaAtual;
        // The precision pads with zeros, so position 7 prints as 007 and component 123 as 000123.
        rel.Escreve(li, 1, Format(u"%3.3d"_s, {l.posicao}));
        rel.Escreve(li, 5, Format(u"%6.6d"_s, {l.componente}));
        // Each text is cut to end before the next column: the reference fills 12 to 23, the name
        // 25 to 53, and the application 65 to 80.
        rel.Escreve(li, 12, l.referencia.left(12));
        rel.Escreve(li, 25, l.nome1.left(29));
        rel.Escreve(li, 55, Format(u"%9.5n"_s, {l.quantidade}));
        rel.Escreve(li, 65, l.aplicacao.left(16));
        if (comPreco) {
            const Currency t = totalDaLinha(l);
            rel.Escreve(li, 82, Format(u"%10.2n"_s, {l.preco}));
            rel.Escreve(li, 94, Format(u"%10.2n"_s, {t.toDouble()}));
            // The grand total adds the four-decimal amounts, not the two-decimal figures shown:
            // three lines of 0.3333 print 0.33 each, but 0.9999 in total prints 1.00.
            total += t;
        }
        if (ferun) {
            rel.Escreve(li, 83, l.observ.left(7));
            rel.Escreve(li, 92, QString::number(l.numCortes));
        }
    }
    // The total row appears only when the sum is above zero, so a sheet whose components have no
    // price ends without it.
    if (comPreco && total > Currency()) {
        rel.NovaLinha(4);
        rel.Escreve(rel.nLinhaAtual, 80, u"TOTAL GERAL: "_s);
        // Eleven characters from column 93 end at 103, as do the ten from 94 in the line totals,
        // so the figures align on the right.
        rel.Escreve(rel.nLinhaAtual, 93, Format(u"%11.2n"_s, {total.toDouble()}));
    }
    // These two calls also run for a sheet without printable lines, since IniciaRelatorio has
    // already begun the job.
    rel.ImprimePagina();
    rel.FechaImpressao();
}

std::unique_ptr<report::Report> RelatorioFicha(const FichaImpressao& f, const GraficoFicha& g)
{
    using namespace report;
    const bool layout2 = g.instalacao == instalacao::Instalacao81;
    auto r = std::make_unique<Report>(layout2 ? u"rlFichaTecnica2"_s : u"rlFichaTecnica"_s);
    r->title = u"Ficha Técnica"_s;
    r->setPaper(Paper::A4);
    r->setMargins(10, 10, 10, 10);
    // The report takes the date given by the caller, at midnight, so it agrees with the "Data"
    // label below and does not follow the clock.
    r->runDate = QDateTime(g.data, QTime(0, 0));
    r->font.family = u"Arial"_s;
    r->font.pointSize = 8;

    // The names here are what the columns and the sum refer to further down, and each addRow must
    // give its values in this same order.
    auto fonte = std::make_shared<MemoryRowSource>(
        QStringList{u"ITEM"_s, u"CODIGO"_s, u"REF"_s, u"DESCR"_s, u"CONSUMO"_s, u"APLICACAO"_s, u"UNID"_s, u"PRECO"_s, u"TOTAL"_s});
    for (const LinhaImpressaoFicha& l : f.linhas) {
        if (!l.cadastrado) continue;
        // ITEM carries the stored OrdComp, unlike the text print, which numbers by position; the
        // two can differ for the same line.
        fonte->addRow(QVariantList{l.ordComp, l.componente, l.referencia, l.nome1.left(60), l.quantidade, l.aplicacao,
                                   l.unidade.left(3), l.preco, totalDaLinha(l).toDouble()});
    }
    r->setSource(fonte);

    const FilialImpressao& b = f.filial;
    // The address grows only by the parts that exist: "RUA A", 120 and "CENTRO" give "RUA A, 120 -
    // CENTRO", while number 0 and an empty district add nothing.
    QString endereco = b.endereco;
    if (b.numero != 0) endereco += u", "_s + QString::number(b.numero);
    if (!b.bairro.isEmpty()) endereco += u" - "_s + b.bairro;
    Band& cab = r->addBand(BandKind::PageHeader, u"Cabecalho"_s, 42);
    Label& titulo = cab.addLabel(u"lbTitulo"_s, {0, 0, 60, 6}, u"FICHA TÉCNICA:"_s);
    titulo.font.pointSize = 12;
    titulo.font.bold = true;
    cab.addLabel(u"lbNomeFilial"_s, {0, 7, 130, 5}, b.nome).font.bold = true;
    cab.addLabel(u"lbEndereco"_s, {0, 12, 130, 4}, endereco);
    cab.addLabel(u"lbCep"_s, {0, 16, 130, 4}, u"CEP: "_s + b.cep + u" - "_s + b.cidade + u" - "_s + b.estado + u" - BRASIL"_s);
    cab.addLabel(u"lbFone"_s, {0, 20, 130, 4}, u"FONE/FAX: "_s + b.fone);
    cab.addLabel(u"lbCnpj"_s, {0, 24, 130, 4}, u"CNPJ: "_s + b.cgc + u" - IE: "_s + b.inscEst);
    cab.addLabel(u"lbData"_s, {0, 28, 60, 4}, u"Data : "_s + g.data.toString(u"dd/MM/yyyy"_s));
    QString item = layout2 ? u"COD.: "_s + QString::number(f.codigo) + u"  -  "_s + u"REF.: "_s + f.referencia + u"  -  "_s
                                 + u"DESCR.: "_s + f.nome1
                           : u"COD: "_s + QString::number(f.codigo) + u" - REF: "_s + f.referencia + u" - DESCR: "_s + f.nome1;
    // The construction text is the header's OBSERV1, added to the item line only in layout 1, for
    // this one installation and when it is not empty.
    if (!layout2 && g.instalacao == instalacao::Velstrandor && !f.observ1.isEmpty()) item += u" - CONSTRUÇÃO: "_s + f.observ1;
    cab.addLabel(u"lbItem"_s, {0, 34, 190, 5}, item).font.bold = true;
    if (!layout2) {
        // The photo starts at 140, beyond the labels that end at 130, and its height of 33 stops
        // above the item line at 34. Without a picture the frame is hidden.
        Image& foto = cab.addImage(u"imgFoto"_s, {140, 0, 50, 33});
        foto.picture = g.foto;
        foto.fit = ImageFit::KeepAspect;
        foto.visible = !g.foto.isNull();
    }

    // One printed column: its title, the source field, the left edge and width in millimetres, the
    // number mask, and whether it shows a price.
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* mascara;
        bool preco;
    };
    // A4 is 210 mm wide and the margins take 20, so each set must end at 190: 168 + 22 in layout
    // 2, 180 + 10 in layout 1. Only layout 2 has price columns, so comPreco changes nothing in
    // layout 1.
    const QList<Coluna> colunas = layout2
        ? QList<Coluna>{{"It.", "ITEM", 0, 8, "000", false},
                        {"Codigo", "CODIGO", 9, 14, "000000", false},
                        {"Descrição do Componente", "DESCR", 24, 62, "", false},
                        {"Consumo", "CONSUMO", 87, 18, "##0.00000", false},
                        {"Aplicação", "APLICACAO", 107, 30, "", false},
                        {"Und", "UNID", 138, 8, "", false},
                        {"Preço Un.", "PRECO", 147, 20, "##,##0.00", true},
                        {"Preço Tot.", "TOTAL", 168, 22, "###,##0.00", true}}
        : QList<Coluna>{{"It.", "ITEM", 0, 8, "000", false},
                        {"Codigo", "CODIGO", 9, 14, "000000", false},
                        {"Referencia", "REF", 24, 26, "", false},
                        {"Descrição do Componente", "DESCR", 51, 66, "", false},
                        {"Consumo", "CONSUMO", 118, 20, "##0.00000", false},
                        {"Aplicação", "APLICACAO", 140, 38, "", false},
                        {"Und", "UNID", 180, 10, "", false}};
    Band& titulos = r->addBand(BandKind::ColumnHeader, u"Titulos"_s, 6);
    Band& det = r->detail(u"Detalhe"_s, 5);
    for (const Coluna& c : colunas) {
        const QString campo = QString::fromLatin1(c.campo);
        // A mask with a 0 marks a numeric column, which is aligned right along with its title; a
        // number added without a mask would be set like text.
        const bool numero = QByteArray(c.mascara).contains('0');
        // Titles hold accented letters and are decoded as UTF-8; field names and masks are plain
        // ASCII, for which Latin-1 is enough.
        Label& t = titulos.addLabel(u"lb"_s + campo, {c.x, 0, c.w, 5}, QString::fromUtf8(c.titulo));
        t.font.bold = true;
        FieldText& v = det.addField(u"db"_s + campo, {c.x, 0, c.w, 5}, campo, QString::fromLatin1(c.mascara));
        if (numero) t.align = v.align = Qt::AlignRight;
        // Hidden price columns keep their place, so the other columns stay where they are.
        t.visible = v.visible = !c.preco || g.comPreco;
    }
    titulos.addHLine(u"lnTitulos"_s, 0, 5.5, 190);
    // The sum runs over TOTAL in the row source, so lines left out above do not count. Its box
    // ends at 190, level with the right edge of the total column.
    if (layout2 && g.comPreco) {
        Band& soma = r->addBand(BandKind::Summary, u"Resumo"_s, 7);
        soma.addLabel(u"lbTotalGeral"_s, {120, 1, 40, 5}, u"Total Geral: "_s).font.bold = true;
        Sum& s = soma.addSum(u"sumTotal"_s, {160, 1, 30, 5}, u"TOTAL"_s, u"####,##0.00"_s);
        s.align = Qt::AlignRight;
    }
    return r;
}

} // namespace pcp::techsheet
