#include "products/MovimentacaoProduto.h"
#include "data/FieldList.h"
#include "platform/db/Query.h"
#include "platform/db/TextSearch.h"
#include "platform/text/Convert.h"
#include "platform/text/Rounding.h"
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

namespace {

// Each field of the items view and the expression that reads it.
struct Coluna {
    const char* campo;
    const char* expressao;
};
const Coluna kColunasItens[] = {
    {"Filial", "i.Filial"}, {"Num_Nota", "i.Num_Nota"}, {"Tipo_Nota", "i.Tipo_Nota"}, {"Cod_Clifor", "i.Cod_Clifor"},
    {"NOME", "c.NOME"}, {"DT_ENTRADA", "i.DT_ENTRADA"}, {"Num_Item", "i.Num_Item"}, {"Cod_Reduz", "i.Cod_Reduz"},
    {"DESCR_PROD", "i.DESCR_PROD"}, {"TAMANHO", "i.TAMANHO"}, {"QUANTIDADE", "i.QUANTIDADE"},
    {"PRECO_UNIT", "i.PRECO_UNIT"}, {"BT_ICMS", "i.BT_ICMS"}, {"BI_ICMS", "i.BI_ICMS"}, {"BO_ICMS", "i.BO_ICMS"},
    {"AliquotaIPI", "i.AliquotaIPI"}, {"Nat_Oper", "i.Nat_Oper"}, {"Est_Hist", "s.Est_Hist"},
    {"DESCR_HIST", "h.DESCR_HIST"}, {"DT_EMISSAO", "s.DT_EMISSAO"}, {"REFERENCIA", "p.REFERENCIA"},
    {"RefFornec", "p.RefFornec"}, {"MARCA", "p.MARCA"}, {"Nivel1", "p.Nivel1"}, {"Nivel2", "p.Nivel2"},
    {"Nivel3", "p.Nivel3"}, {"Nivel4", "p.Nivel4"}, {"Nivel5", "p.Nivel5"}, {"Nivel6", "p.Nivel6"},
    {"Unid_Pad", "i.Unid_Pad"}, {"Parametro", "i.Parametro"}, {"Aliq_Icms", "i.ALIQ_ICMS"},
};

QString de(const char* t) { return QString::fromLatin1(t); }

const QString kOrigem = u" FROM NOTAI i "
                        u"JOIN NOTAS s ON s.Filial = i.Filial AND s.Num_Nota = i.Num_Nota AND s.Tipo_Nota = i.Tipo_Nota "
                        u"AND s.Cod_Clifor = i.Cod_Clifor AND s.DT_ENTRADA = i.DT_ENTRADA "
                        u"LEFT JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                        u"LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                        u"LEFT JOIN HISTEST h ON h.Est_Hist = s.Est_Hist "_s;

// The conditions of the filled filters, with their values.
struct Condicoes {
    QString sql;
    QHash<QString, QVariant> valores;
    QHash<QString, QVariantList> listas;

    void aplica(db::Query& q) const
    {
        for (auto it = valores.begin(); it != valores.end(); ++it) q.SetParam(it.key(), it.value());
        for (auto it = listas.begin(); it != listas.end(); ++it) q.SetParamList(it.key(), it.value());
    }
};

Condicoes condicoes(db::Database& db, int filial, const FiltroMovimentacao& f)
{
    Condicoes c;
    c.sql = u" WHERE i.Filial = :fil"_s;
    c.valores.insert(u"fil"_s, filial);
    const auto texto = [&](const QString& valor, const QString& expressao, const QString& nome) {
        if (valor.isEmpty()) return;
        c.sql += u" AND "_s + expressao + u" = :"_s + nome;
        c.valores.insert(nome, valor);
    };
    const auto lista = [&](const QString& valor, const QString& expressao, const QString& nome) {
        if (valor.trimmed().isEmpty()) return;
        c.sql += u" AND "_s + expressao + u" IN (:"_s + nome + u")"_s;
        c.listas.insert(nome, ListaDeCodigos(valor));
    };
    if (!f.dataIni.trimmed().isEmpty() && !f.dataFim.trimmed().isEmpty()) {
        c.sql += u" AND i.DT_ENTRADA >= :dini AND i.DT_ENTRADA <= :dfim"_s;
        c.valores.insert(u"dini"_s, ToDate(f.dataIni));
        c.valores.insert(u"dfim"_s, ToDate(f.dataFim));
    }
    if (!f.descricao.isEmpty()) {
        c.sql += u" AND "_s + db::foldedLikeSql(db, u"i.DESCR_PROD"_s, u":descr"_s);
        c.valores.insert(u"descr"_s, db::likePattern(f.descricao, db::TextMatch::Contains));
    }
    lista(f.historicos, u"s.Est_Hist"_s, u"hist"_s);
    lista(f.produtos, u"i.Cod_Reduz"_s, u"prod"_s);
    lista(f.clientes, u"i.Cod_Clifor"_s, u"cli"_s);
    texto(f.referencia, u"p.REFERENCIA"_s, u"ref"_s);
    texto(f.refFornec, u"p.RefFornec"_s, u"reffor"_s);
    texto(f.marca, u"p.MARCA"_s, u"marca"_s);
    lista(f.cfop, u"i.Nat_Oper"_s, u"cfop"_s);
    // the classification counts only when some level holds a digit other than zero
    bool classifica = false;
    for (const QString& n : f.niveis)
        for (QChar ch : n)
            if (ch.isDigit() && ch != u'0') classifica = true;
    if (classifica) {
        for (int n = 0; n < 5; ++n) {
            if (f.niveis[size_t(n)] == NiveisZerados()[size_t(n)]) continue;
            const QString nome = u"niv"_s + QString::number(n + 1);
            // a level cleared to blanks is compared as blanks: an empty level
            c.sql += u" AND COALESCE(p.Nivel"_s + QString::number(n + 1) + u", '') = :"_s + nome;
            c.valores.insert(nome, f.niveis[size_t(n)].trimmed());
        }
    }
    texto(f.unidade, u"i.Unid_Pad"_s, u"un"_s);
    lista(f.parametros, u"i.Parametro"_s, u"param"_s);
    return c;
}

void enche(db::MemTable& t, const QList<db::FieldDef>& campos)
{
    if (t.FieldCount() == 0) t.SetFields(campos);
    if (!t.Active()) t.Open();
    t.EmptyTable();
}

} // namespace

const std::array<QString, 5>& NiveisZerados()
{
    static const std::array<QString, 5> z{u"00"_s, u"000"_s, u"0000"_s, u"000"_s, u"000000"_s};
    return z;
}

QVariantList ListaDeCodigos(const QString& texto, bool aceitaAspas)
{
    QVariantList codigos;
    for (QString item : texto.split(u',')) {
        item = item.trimmed();
        if (aceitaAspas && item.size() >= 2 && (item.front() == u'\'' || item.front() == u'"') && item.back() == item.front())
            item = item.mid(1, item.size() - 2).trimmed();
        if (item.isEmpty()) continue;
        codigos << QVariant(qlonglong(ToLargeInt(item)));
    }
    if (codigos.isEmpty()) throw ConvertError(invalidIntegerText(texto.trimmed()));
    return codigos;
}

const QList<db::FieldDef>& CamposItensMovimentacao()
{
    static const QList<db::FieldDef> campos = data::parseFieldList(
        "Filial:i Num_Nota:i Tipo_Nota:i Cod_Clifor:i NOME:t40 DT_ENTRADA:d Num_Item:i Cod_Reduz:i DESCR_PROD:t60 "
        "TAMANHO:t4 QUANTIDADE:f PRECO_UNIT:f BT_ICMS:f BI_ICMS:f BO_ICMS:f AliquotaIPI:f Nat_Oper:i Est_Hist:i "
        "DESCR_HIST:t30 DT_EMISSAO:d REFERENCIA:t20 RefFornec:t16 MARCA:t20 Nivel1:t2 Nivel2:t3 Nivel3:t4 Nivel4:t3 "
        "Nivel5:t6 Nivel6:t10 Unid_Pad:t3 Parametro:i Aliq_Icms:f Calc_TOTALITEM:c");
    return campos;
}

bool OrdemValida(const QString& campo)
{
    for (const Coluna& c : kColunasItens)
        if (campo.compare(de(c.campo), Qt::CaseInsensitive) == 0) return true;
    return false;
}

TotaisMovimentacao LeItensMovimentacao(db::Database& db, int filial, const FiltroMovimentacao& f, db::MemTable& itens)
{
    const Condicoes c = condicoes(db, filial, f);
    QString select = u"SELECT "_s;
    QString ordem;
    for (const Coluna& col : kColunasItens) {
        select += de(col.expressao) + u" AS "_s + de(col.campo) + u", "_s;
        if (f.ordem.compare(de(col.campo), Qt::CaseInsensitive) == 0) ordem = de(col.expressao);
    }
    select += u"COALESCE(i.BT_ICMS, 0) + COALESCE(i.BO_ICMS, 0) + COALESCE(i.BI_ICMS, 0) AS Calc_TOTALITEM"_s;
    if (ordem.isEmpty()) ordem = u"i.DT_ENTRADA"_s;
    // the item's key after the sort column: one order on both engines
    db::Query q(db, select + kOrigem + c.sql + u" ORDER BY "_s + ordem
                        + u", i.DT_ENTRADA, i.Num_Nota, i.Tipo_Nota, i.Cod_Clifor, i.Num_Item"_s);
    c.aplica(q);
    q.Open();
    enche(itens, CamposItensMovimentacao());
    itens.CopyFrom(q);
    q.Close();
    TotaisMovimentacao t;
    itens.DisableControls();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        t.quantidade += itens.FieldByName(u"QUANTIDADE"_s).AsFloat();
        t.valor += itens.FieldByName(u"Calc_TOTALITEM"_s).AsCurrency();
    }
    itens.First();
    itens.EnableControls();
    return t;
}

const QList<db::FieldDef>& CamposNotasMovimentacao()
{
    static const QList<db::FieldDef> campos = data::parseFieldList(
        "Filial:i Num_Nota:i Tipo_Nota:i Cod_Clifor:i NOME:t40 DT_ENTRADA:d Nat_Oper:i Est_Hist:i DESCR_HIST:t30 "
        "Sistema:t1 DT_EMISSAO:d Vct_Codigo:i VLR_NOTA:f Cod_Vend1:i LKP_NomeVend:t35 LKP_NomeVecnto:t40");
    return campos;
}

const QList<db::FieldDef>& CamposDuplicatasMovimentacao()
{
    static const QList<db::FieldDef> campos = data::parseFieldList(
        "Filial:i Sistema:t1 Cod_Clifor:i Duplicata:t10 Data_Ent:d Nota:i Valor:c DataVen:d Saldo:c "
        "DataPagamento:d ValorPago:c");
    return campos;
}

void LeNotasMovimentacao(db::Database& db, int filial, const FiltroMovimentacao& f, db::MemTable& notas,
                         db::MemTable& duplicatas)
{
    const Condicoes c = condicoes(db, filial, f);
    db::Query q(db, u"SELECT s.Filial, s.Num_Nota, s.Tipo_Nota, s.Cod_Clifor, c.NOME, s.DT_ENTRADA, s.Nat_Oper, "
                    u"s.Est_Hist, h.DESCR_HIST, c.SISTEMA, s.DT_EMISSAO, s.Vct_Codigo, s.VLR_NOTA, s.Cod_Vend1, "
                    u"v.NOME_VENDE, t.Descricao"_s
                        + kOrigem
                        + u"LEFT JOIN VENDEDOR v ON v.Filial = s.Filial AND v.Cod_Vende = s.Cod_Vend1 "
                          u"LEFT JOIN VENCTO t ON t.Filial = s.Filial AND t.Vct_Codigo = s.Vct_Codigo"_s
                        + c.sql + u" ORDER BY s.DT_ENTRADA, s.Num_Nota, s.Tipo_Nota, s.Cod_Clifor"_s);
    c.aplica(q);
    q.SetUniDirectional(true);
    struct Nota { QVariantList valores; };
    QList<Nota> lidas;
    QSet<QString> vistas;
    for (q.Open(); !q.Eof(); q.Next()) {
        // an invoice comes once per item that matched: its whole key lists it once
        const QVariantList chave{q.Fields(0).Value(), q.Fields(1).Value(), q.Fields(2).Value(), q.Fields(3).Value(),
                                 q.Fields(5).Value()};
        const QString k = db::Database::lockKeyOf(chave);
        if (vistas.contains(k)) continue;
        vistas.insert(k);
        Nota n;
        for (int i = 0; i < q.FieldCount(); ++i) n.valores << q.Fields(i).Value();
        lidas << n;
    }
    q.Close();

    enche(notas, CamposNotasMovimentacao());
    enche(duplicatas, CamposDuplicatasMovimentacao());
    notas.DisableControls();
    duplicatas.DisableControls();
    db::Query dpl(db, u"SELECT Filial, SISTEMA, Cod_Clifor, DUPLICATA, DATA_ENT, Nota, VALOR, DATA_VEN, Saldo "
                      u"FROM DUPLICAT WHERE Filial = :fil AND SISTEMA = :sis AND Cod_Clifor = :cli AND Nota = :nota "
                      u"ORDER BY DUPLICATA, DATA_ENT"_s);
    db::Query bx(db, u"SELECT VALOR, DATA_PAG FROM BAIXADPL WHERE Filial = :fil AND SISTEMA = :sis AND Cod_Clifor = :cli "
                     u"AND DUPLICATA = :dpl AND DATA_ENT = :ent ORDER BY Num_Seq"_s);
    QSet<QString> listadas;
    const QStringList nomesNota{u"Filial"_s, u"Num_Nota"_s, u"Tipo_Nota"_s, u"Cod_Clifor"_s, u"NOME"_s, u"DT_ENTRADA"_s,
                                u"Nat_Oper"_s, u"Est_Hist"_s, u"DESCR_HIST"_s, u"Sistema"_s, u"DT_EMISSAO"_s,
                                u"Vct_Codigo"_s, u"VLR_NOTA"_s, u"Cod_Vend1"_s, u"LKP_NomeVend"_s, u"LKP_NomeVecnto"_s};
    for (const Nota& n : lidas) {
        notas.Append();
        for (int i = 0; i < nomesNota.size(); ++i) notas.FieldByName(nomesNota[i]).SetValue(n.valores.value(i));
        notas.Post();
        const QVariant sistema = n.valores.value(9);
        if (sistema.isNull()) continue;
        dpl.SetParam(u"fil"_s, n.valores.value(0));
        dpl.SetParam(u"sis"_s, sistema);
        dpl.SetParam(u"cli"_s, n.valores.value(3));
        dpl.SetParam(u"nota"_s, n.valores.value(1));
        QList<QVariantList> deNota;
        for (dpl.Open(); !dpl.Eof(); dpl.Next()) {
            QVariantList d;
            for (int i = 0; i < dpl.FieldCount(); ++i) d << dpl.Fields(i).Value();
            deNota << d;
        }
        dpl.Close();
        for (const QVariantList& d : deNota) {
            // two listed invoices of one number and customer share their duplicates: listed once
            const QString k = db::Database::lockKeyOf(d.mid(0, 6));
            if (listadas.contains(k)) continue;
            listadas.insert(k);
            bx.SetParam(u"fil"_s, d[0]);
            bx.SetParam(u"sis"_s, d[1]);
            bx.SetParam(u"cli"_s, d[2]);
            bx.SetParam(u"dpl"_s, d[3]);
            bx.SetParam(u"ent"_s, d[4]);
            Currency pago;
            QVariant dataPagamento;
            for (bx.Open(); !bx.Eof(); bx.Next()) {
                pago += Currency::fromDouble(bx.Fields(0).AsFloat());
                dataPagamento = bx.Fields(1).Value();
            }
            bx.Close();
            duplicatas.Append();
            const QStringList nomes{u"Filial"_s, u"Sistema"_s, u"Cod_Clifor"_s, u"Duplicata"_s, u"Data_Ent"_s, u"Nota"_s};
            for (int i = 0; i < nomes.size(); ++i) duplicatas.FieldByName(nomes[i]).SetValue(d[i]);
            duplicatas.FieldByName(u"Valor"_s).SetCurrency(Currency::fromDouble(d[6].toDouble()));
            duplicatas.FieldByName(u"DataVen"_s).SetValue(d[7]);
            duplicatas.FieldByName(u"Saldo"_s).SetCurrency(Currency::fromDouble(d[8].toDouble()));
            duplicatas.FieldByName(u"ValorPago"_s).SetCurrency(pago);
            if (!dataPagamento.isNull()) duplicatas.FieldByName(u"DataPagamento"_s).SetValue(dataPagamento);
            duplicatas.Post();
        }
    }
    notas.First();
    duplicatas.First();
    notas.EnableControls();
    duplicatas.EnableControls();
}

ConsultaSelecao SelecaoProdutosAtivos()
{
    return {u" SELECT Cod_Reduz as Codigo, Nome1 as Descricao FROM ESTPROMA Estproma "_s, u"where SITUACAO = '1'"_s, u"Cod_Reduz"_s,
            u"Nome1"_s};
}

ConsultaSelecao SelecaoHistoricos()
{
    return {u" SELECT Est_Hist as Codigo, DESCR_HIST as Descricao FROM HISTEST HISTEST "_s, QString(), u"Est_Hist"_s,
            u"DESCR_HIST"_s};
}

ConsultaSelecao SelecaoClientes(int filial)
{
    return {u" SELECT Cod_Clifor as Codigo, Nome as Descricao FROM CLIFOR Clifor "_s, u" Where filial="_s + QString::number(filial),
            u"Cod_Clifor"_s, u"Nome"_s};
}

const QList<db::FieldDef>& CamposItensNota()
{
    static const QList<db::FieldDef> campos = data::parseFieldList(
        "Num_Item:i Cod_Reduz:i DESCR_PROD:t60 QUANTIDADE:f PRECO_UNIT:f BT_ICMS:f BI_ICMS:f BO_ICMS:f VLR_ICMS:f "
        "VLR_IPI:f SIT_TRIBUT:t3 ALIQ_ICMS:f Unid_Pad:t3 CALC_ValorTotalItem:f");
    return campos;
}

void LeItensNota(db::Database& db, const QVariantList& chave, db::MemTable& itens)
{
    db::Query q(db, u"SELECT Num_Item, Cod_Reduz, DESCR_PROD, QUANTIDADE, PRECO_UNIT, BT_ICMS, BI_ICMS, BO_ICMS, VLR_ICMS, "
                    u"VLR_IPI, SIT_TRIBUT, ALIQ_ICMS, Unid_Pad FROM NOTAI WHERE Filial = :fil AND Num_Nota = :nota "
                    u"AND Tipo_Nota = :tipo AND Cod_Clifor = :cli AND DT_ENTRADA = :ent ORDER BY Num_Item"_s);
    q.SetParam(u"fil"_s, chave.value(0));
    q.SetParam(u"nota"_s, chave.value(1));
    q.SetParam(u"tipo"_s, chave.value(2));
    q.SetParam(u"cli"_s, chave.value(3));
    q.SetParam(u"ent"_s, chave.value(4));
    q.Open();
    enche(itens, CamposItensNota());
    itens.DisableControls();
    itens.CopyFrom(q);
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        itens.FieldByName(u"CALC_ValorTotalItem"_s)
            .SetValue(Arredonda(2, itens.FieldByName(u"QUANTIDADE"_s).AsFloat() * itens.FieldByName(u"PRECO_UNIT"_s).AsFloat()));
        itens.Post();
    }
    itens.First();
    itens.EnableControls();
}

} // namespace pcp::products
