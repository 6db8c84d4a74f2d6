#include "shipping/RotuloCorrugado.h"
#include "core/Tamanhos.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "shipping/Caixas.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

QList<NotaRotulo> LeNotasRotulo(db::Database& db, int filial)
{
    db::Query q(db, u"SELECT NUM_NOTA, TIPO_NOTA, COD_CLIFOR, DT_ENTRADA, NAT_OPER FROM NOTAS WHERE FILIAL = :fil AND NAT_OPER > 4999 "
                    "ORDER BY DT_ENTRADA DESC, NUM_NOTA DESC, TIPO_NOTA, COD_CLIFOR"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetUniDirectional(true);
    QList<NotaRotulo> notas;
    for (q.Open(); !q.Eof(); q.Next())
        notas << NotaRotulo{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsDate(),
                            q.Fields(4).AsInteger()};
    return notas;
}

QList<LinhaNotaRotulo> LeLinhasNota(db::Database& db, int filial, const NotaRotulo& n)
{
    db::Query q(db, u"SELECT l.Num_Item, l.DESCR_PROD, l.PRECO_UNIT, l.QUANTIDADE, l.Cod_Clifor, l.TAMANHO, p.ORDCOMPCLI, l.COD_VENDA "
                    "FROM NOTAI l LEFT JOIN PDCPS p ON p.Filial = l.Filial AND p.SISTEMA = '0' AND p.Num_PdCp = l.Ord_Compra "
                    "AND p.Cod_Clifor = l.Cod_Clifor "
                    "WHERE l.Filial = :fil AND l.Num_Nota = :nota AND l.Tipo_Nota = :tipo AND l.Cod_Clifor = :cli AND l.DT_ENTRADA = :dt "
                    "ORDER BY l.Num_Item"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"nota"_s, n.nota);
    q.SetParam(u"tipo"_s, n.tipo);
    q.SetParam(u"cli"_s, n.cliente);
    q.SetParam(u"dt"_s, n.entrada);
    q.SetUniDirectional(true);
    QList<LinhaNotaRotulo> linhas;
    for (q.Open(); !q.Eof(); q.Next())
        linhas << LinhaNotaRotulo{q.Fields(0).AsInteger(), q.Fields(1).AsString(), Currency::fromDouble(q.Fields(2).AsFloat()),
                                  ParesInteiros(q.Fields(3).AsFloat()), q.Fields(4).AsInteger(), q.Fields(5).AsString(),
                                  q.Fields(6).AsString(), q.Fields(7).AsString()};
    return linhas;
}

std::optional<Destinatario> LeDestinatario(db::Database& db, int filial, int cliente)
{
    db::Query q(db, u"SELECT NOME, ENDERECO, NUMERO, COMPLEMENTO, CIDADE, ESTADO, COD_CEPEND FROM CLIFOR "
                    "WHERE Filial = :fil AND Cod_Clifor = :cli"_s);
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"cli"_s, cliente);
    q.Open();
    if (q.Eof()) return std::nullopt;
    return Destinatario{{q.Fields(0).AsString(),
                         q.Fields(1).AsString() + u", "_s + q.Fields(2).AsString() + u' ' + q.Fields(3).AsString(),
                         q.Fields(4).AsString() + u'/' + q.Fields(5).AsString(), q.Fields(6).AsString()}};
}

QList<int> ItensDaNota(const QList<LinhaNotaRotulo>& linhas)
{
    QList<int> itens;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const bool mesmo = i > 0 && linhas[i].descricao == linhas[i - 1].descricao && linhas[i].preco == linhas[i - 1].preco;
        itens << (itens.isEmpty() ? 1 : itens.last() + (mesmo ? 0 : 1));
    }
    return itens;
}

QList<qsizetype> UltimasDosItens(const QList<int>& itens)
{
    QList<qsizetype> ultimas;
    for (qsizetype i = 0; i < itens.size(); ++i)
        if (i + 1 == itens.size() || itens[i + 1] != itens[i]) ultimas << i;
    return ultimas;
}

QString RotuloCaixa::linhaTamanhos() const
{
    QString s;
    for (const TamanhoRotulo& t : tamanhos) s += Format(u"%5.5s"_s, {t.tamanho});
    return s + u"  TOTAL"_s;
}

QString RotuloCaixa::linhaPares() const
{
    QString s;
    for (const TamanhoRotulo& t : tamanhos) s += Format(u"%5d"_s, {t.pares});
    return s + Format(u"%7d"_s, {pares});
}

QList<RotuloCaixa> MontaRotulos(int nota, const QList<LinhaNotaRotulo>& linhas)
{
    const QList<int> itens = ItensDaNota(linhas);
    QList<RotuloCaixa> rotulos;
    for (qsizetype ini = 0; ini < linhas.size();) {
        qsizetype fim = ini;
        while (fim < linhas.size() && itens[fim] == itens[ini]) ++fim;
        QList<int> pares;
        for (qsizetype i = ini; i < fim; ++i) pares << linhas[i].pares;
        for (const QList<Parte>& caixa : EmpacotaItem(pares)) {
            RotuloCaixa r;
            r.nota = nota;
            r.numero = int(rotulos.size()) + 1;
            r.descricao = linhas[ini].descricao;
            r.cliente = linhas[ini].cliente;
            // the sizes in text order; the order reference of the box's first row in that order
            QStringList tamanhos;
            QHash<QString, int> paresDe;
            QHash<QString, QString> referenciaDe;
            for (const Parte& p : caixa) {
                const LinhaNotaRotulo& l = linhas[ini + p.linha];
                const QString t = l.tamanho.isEmpty() ? u"U"_s : l.tamanho;
                if (!paresDe.contains(t)) {
                    tamanhos << t;
                    referenciaDe.insert(t, l.ordCompCli);
                }
                paresDe[t] += p.pares;
                r.pares += p.pares;
            }
            OrdenaTamanhos(tamanhos);
            if (!tamanhos.isEmpty()) r.ordCompCli = referenciaDe.value(tamanhos.first());
            for (const QString& t : tamanhos)
                (r.tamanhos.size() < TamanhosPorRotulo ? r.tamanhos : r.semLugar) << TamanhoRotulo{t, paresDe.value(t)};
            rotulos << r;
        }
        ini = fim;
    }
    for (RotuloCaixa& r : rotulos) r.caixas = int(rotulos.size());
    return rotulos;
}

QString AvisoSemDestinatario(int cliente)
{
    return u"Cliente %1 não encontrado no cadastro: os rótulos saem sem o destinatário."_s.arg(cliente);
}

QString AvisoTamanhosForaDoRotulo(const RotuloCaixa& r)
{
    QStringList t;
    int pares = 0;
    for (const TamanhoRotulo& s : r.semLugar) {
        t << s.tamanho;
        pares += s.pares;
    }
    return u"Caixa %1/%2: o rótulo tem lugar para %3 tamanhos; %4 par(es) dos tamanhos %5 estão só no total."_s.arg(r.numero)
        .arg(r.caixas)
        .arg(TamanhosPorRotulo)
        .arg(pares)
        .arg(t.join(u", "_s));
}

QList<PaginaRotulos> PaginasDosRotulos(const QList<RotuloCaixa>& rotulos)
{
    QList<PaginaRotulos> paginas;
    for (qsizetype i = 0; i < rotulos.size(); i += 2)
        paginas << PaginaRotulos{rotulos[i], i + 1 < rotulos.size() ? std::optional(rotulos[i + 1]) : std::nullopt};
    return paginas;
}

RotulosDaNota ExecutaRotulos(db::Database& db, int filial, const NotaRotulo& n)
{
    RotulosDaNota r;
    const QList<LinhaNotaRotulo> linhas = LeLinhasNota(db, filial, n);
    if (linhas.isEmpty()) return r;
    // the items from the lines themselves, whatever marks they carry; each item's last line is
    // marked, the other lines keep their values
    const QList<int> itens = ItensDaNota(linhas);
    {
        db::Transaction t(db);
        for (qsizetype i : UltimasDosItens(itens))
            if (linhas[i].codVenda != u"X")
                db.exec(u"UPDATE NOTAI SET COD_VENDA = 'X' WHERE Filial = ? AND Num_Nota = ? AND Tipo_Nota = ? AND Cod_Clifor = ? "
                        "AND DT_ENTRADA = ? AND Num_Item = ?"_s,
                        {filial, n.nota, n.tipo, n.cliente, db.toStorage(db::FieldKind::Date, n.entrada), linhas[i].numItem});
        t.commit();
    }
    r.rotulos = MontaRotulos(n.nota, linhas);
    r.destinatario = LeDestinatario(db, filial, n.cliente);
    if (!r.destinatario) r.avisos << AvisoSemDestinatario(n.cliente);
    for (const RotuloCaixa& c : r.rotulos)
        if (!c.semLugar.isEmpty()) r.avisos << AvisoTamanhosForaDoRotulo(c);
    return r;
}

} // namespace pcp::shipping
