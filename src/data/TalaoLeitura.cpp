#include "data/TalaoLeitura.h"
#include "core/Tamanhos.h"
#include "platform/db/Database.h"
#include "platform/db/Linhas.h"
#include "platform/text/Convert.h"
#include <QSet>
#include <algorithm>
#include <cmath>

namespace pcp::data {

using db::FieldKind;

using db::cadaLinha;

const ProdutoTalao& produtoDe(const LeituraTalao& l, int produto)
{
    static const ProdutoTalao vazio;
    const auto it = l.produtos.constFind(produto);
    return it == l.produtos.cend() ? vazio : it.value();
}

QString chavePedido(int pedido, int cliente) { return QString::number(pedido) + QLatin1Char('/') + QString::number(cliente); }
QString chaveItem(int pedido, int cliente, int numItem) { return chavePedido(pedido, cliente) + QLatin1Char('/') + QString::number(numItem); }

CabecalhoFicha ProdutoTalao::cabecalhoDaPrimeiraLinha() const
{
    return linhas.isEmpty() ? CabecalhoFicha{} : cabecalhos.value(linhas.first().complemento);
}

ProdutoTalao LeProduto(db::Database& db, int filial, int p, const OQueLer& ler)
{
    ProdutoTalao pr;
    cadaLinha(db, QStringLiteral("SELECT REFERENCIA, NOME1, UNID_PAD, Nivel1, NOME2 FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"), {filial, p},
              {FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String}, [&](const QVariantList& v) {
                  pr.referencia = v[0].toString();
                  pr.nome1 = v[1].toString();
                  pr.unidade = v[2].toString();
                  pr.nivel1 = v[3].toString();
                  pr.nome2 = v[4].toString();
              });
    if (ler.ficha)
        cadaLinha(db,
                  QStringLiteral("SELECT i.COMPLFICHA, i.OrdComp, i.Componente, i.Setor, i.QUANTIDADE, a.DESC_APLIC, c.NOME1, c.NOME2, c.UNID_PAD, "
                                 "c.REFERENCIA, c.Unid_Consumo, c.Nivel1, i.NumCortes, i.UnidPorCorte, i.OBSERV "
                                 "FROM FICHATIT i LEFT JOIN APLICA a ON a.Cod_Aplica = i.APLICACAO "
                                 "LEFT JOIN ESTPROMA c ON c.Filial = i.Filial AND c.Cod_Reduz = i.Componente "
                                 "WHERE i.Filial = ? AND i.Cod_Reduz = ? ORDER BY i.COMPLFICHA, i.OrdComp"),
                  {filial, p},
                  {FieldKind::String, FieldKind::Integer, FieldKind::Integer, FieldKind::Integer, FieldKind::Float, FieldKind::String,
                   FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String,
                   FieldKind::Integer, FieldKind::Float, FieldKind::String},
                  [&](const QVariantList& v) {
                      LinhaFicha f{v[0].toString(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toDouble(),
                                   v[5].toString(), v[6].toString(), v[7].toString(), v[8].toString()};
                      f.referencia = v[9].toString();
                      f.unidConsumo = v[10].toString();
                      f.nivel1 = v[11].toString();
                      f.numCortes = v[12].toInt();
                      f.unidPorCorte = v[13].toDouble();
                      f.observ = v[14].toString();
                      pr.linhas << std::move(f);
                  });
    if (ler.cabecalhos)
        cadaLinha(db, QStringLiteral("SELECT COMPLFICHA, Trilhos, OBSERV1, FORMA FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ? ORDER BY COMPLFICHA"),
                  {filial, p}, {FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String}, [&](const QVariantList& v) {
                      if (!pr.trilhos) pr.trilhos = v[1].toString();
                      if (v[0].toString().isEmpty()) {
                          pr.trilhosSemComplemento = v[1].toString();
                          pr.observ1 = v[2].toString();
                      }
                      pr.cabecalhos.insert(v[0].toString(), CabecalhoFicha{v[1].toString(), v[2].toString(), v[3].toString()});
                  });
    if (ler.tamanhos)
        cadaLinha(db, QStringLiteral("SELECT TAMANHO, LISTA6 FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ?"), {filial, p},
                  {FieldKind::String, FieldKind::Float},
                  [&](const QVariantList& v) { pr.lista6.insert(v[0].toString(), v[1].toDouble()); });
    return pr;
}

QString LeNomeCliente(db::Database& db, int filial, int cliente, QString* fantasia)
{
    QString nome;
    cadaLinha(db, QStringLiteral("SELECT NOME, FANTASIA FROM CLIFOR WHERE Filial = ? AND Cod_Clifor = ?"), {filial, cliente},
              {FieldKind::String, FieldKind::String}, [&](const QVariantList& v) {
                  nome = v[0].toString();
                  if (fantasia) *fantasia = v[1].toString();
              });
    return nome;
}

std::optional<ItemTalao> LeItem(db::Database& db, int filial, int pedido, int cliente, int numItem)
{
    std::optional<ItemTalao> item;
    cadaLinha(db,
              QStringLiteral("SELECT Observacao, DESCR_PROD, DESCR_PRO2, Unid2, COMPLFICHA, Largura2, DT_ENTINI, DT_ENTPREV, DT_ENTITEM, NumOrdServ, "
                             "Sequencia FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Pdcp = ? AND Cod_Clifor = ? AND Num_Item = ?"),
              {filial, pedido, cliente, numItem},
              {FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::String, FieldKind::Float,
               FieldKind::Date, FieldKind::Date, FieldKind::Date, FieldKind::Integer, FieldKind::Integer},
              [&](const QVariantList& v) {
                  item = ItemTalao{v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(),
                                   Currency::fromDouble(v[5].toDouble()), v[6].toDate(), v[7].toDate(), v[8].toDate(), v[9].toInt(), v[10].toInt()};
              });
    return item;
}

QMap<int, Trilho> LeTrilhos(db::Database& db, int filial)
{
    QMap<int, Trilho> t;
    cadaLinha(db, QStringLiteral("SELECT Cod_Trilho, Descricao, Externo FROM TRILHO WHERE Filial = ? ORDER BY Cod_Trilho"), {filial},
              {FieldKind::Integer, FieldKind::String, FieldKind::Boolean},
              [&](const QVariantList& v) { t.insert(v[0].toInt(), Trilho{v[0].toInt(), v[1].toString(), v[2].toBool()}); });
    return t;
}

ContagemTaloes ContaTaloes(db::Database& db, int filial, const FaixaTaloes& f)
{
    ContagemTaloes c;
    QSet<QString> tamanhos;
    cadaLinha(db,
              QStringLiteral("SELECT Num_Talao, TAMANHO FROM LOTE2PCP WHERE Filial = ? AND Num_Progr >= ? AND Num_Progr <= ? "
                             "AND Num_Talao >= ? AND Num_Talao <= ? ORDER BY Num_Talao, Num_Progr, TAMANHO"),
              {filial, f.programaIni, f.programaFim, f.talaoIni, f.talaoFim}, {FieldKind::Integer, FieldKind::String}, [&](const QVariantList& v) {
                  const int t = v[0].toInt();
                  if (c.taloes.isEmpty() || c.taloes.last() != t) c.taloes << t;
                  tamanhos.insert(v[1].toString());
              });
    c.tamanhos = QStringList(tamanhos.begin(), tamanhos.end());
    OrdenaTamanhos(c.tamanhos);
    return c;
}

LeituraTalao LeTaloes(db::Database& db, int filial, const FaixaTaloes& f, const OQueLer& ler)
{
    LeituraTalao r;
    QSet<QString> tamanhos;
    QSet<qint64> geracoes;
    cadaLinha(db,
              QStringLiteral("SELECT Num_Progr, Num_Talao, Cod_Reduz, TAMANHO, QUANTIDADE, Cod_Clifor, Num_PdCp, Sequencia, Num_Item, "
                             "Seq_Talao, Impresso, Geracao FROM LOTE2PCP WHERE Filial = ? AND Num_Progr >= ? AND Num_Progr <= ? "
                             "AND Num_Talao >= ? AND Num_Talao <= ? ORDER BY Num_Talao, Num_Progr, TAMANHO"),
              {filial, f.programaIni, f.programaFim, f.talaoIni, f.talaoFim},
              {FieldKind::Integer, FieldKind::Integer, FieldKind::Integer, FieldKind::String, FieldKind::Float, FieldKind::Integer,
               FieldKind::Integer, FieldKind::Integer, FieldKind::Integer, FieldKind::String, FieldKind::Boolean, FieldKind::LargeInt},
              [&](const QVariantList& v) {
                  // the rows of one size share one text
                  auto t = tamanhos.constFind(v[3].toString());
                  if (t == tamanhos.cend()) t = tamanhos.insert(v[3].toString());
                  const qint64 geracao = v[11].toLongLong();
                  r.linhas << LinhaLote{v[0].toInt(), v[1].toInt(), v[2].toInt(), *t, v[4].toDouble(), v[5].toInt(),
                                        v[6].toInt(), v[7].toInt(), v[8].toInt(), v[9].toString(), v[10].toBool(), geracao};
                  if (!geracoes.contains(geracao)) {
                      geracoes.insert(geracao);
                      r.lidos.geracoes << geracao;
                  }
              });
    r.lidos.filial = filial;
    r.lidos.faixa = f;
    r.tamanhos = QStringList(tamanhos.begin(), tamanhos.end());
    OrdenaTamanhos(r.tamanhos);

    QList<int> produtos;
    for (const LinhaLote& l : r.linhas)
        if (!r.produtos.contains(l.produto)) {
            r.produtos.insert(l.produto, {});
            produtos << l.produto;
        }
    for (int p : produtos) r.produtos[p] = LeProduto(db, filial, p, ler);

    if (ler.trilhos) r.trilhos = LeTrilhos(db, filial);

    // the order of each talão is that of its first row
    QList<const LinhaLote*> primeiras;
    for (int i = 0; i < r.linhas.size(); ++i)
        if (ler.todasAsLinhas || i == 0 || r.linhas[i].talao != r.linhas[i - 1].talao) primeiras << &r.linhas[i];
    // an order not found is left out of `pedidos`, so a print can tell it from an empty one
    QSet<QString> pedidosBuscados;
    for (const LinhaLote* l : primeiras) {
        const QString kp = chavePedido(l->pedido, l->cliente);
        if (ler.pedidos && !pedidosBuscados.contains(kp)) {
            pedidosBuscados.insert(kp);
            std::optional<PedidoTalao> ped;
            int vendedor = 0;
            if (!ler.pedidoDoCliente)
                cadaLinha(db,
                          QStringLiteral("SELECT OBSER1, DT_INIENT, ORDCOMPCLI, Cod_Vend1 FROM PDCPS WHERE Filial = ? AND SISTEMA = '0' AND Num_PdCp = ? "
                                         "AND Cod_Clifor = ?"),
                          {filial, l->pedido, l->cliente}, {FieldKind::String, FieldKind::Date, FieldKind::String, FieldKind::Integer},
                          [&](const QVariantList& v) {
                              ped = PedidoTalao{v[0].toString(), v[1].toDate(), v[2].toString(), {}};
                              vendedor = v[3].toInt();
                          });
            else {
                std::optional<PedidoTalao> doCliente, proprio;
                cadaLinha(db,
                          QStringLiteral("SELECT Num_PdCp, ORDCOMPCLI, OBSER1, DT_INIENT FROM PDCPS WHERE Filial = ? AND SISTEMA = '0' "
                                         "AND Cod_Clifor = ? AND (Num_PdCp = ? OR ORDCOMPCLI LIKE ?) ORDER BY Num_PdCp"),
                          {filial, l->cliente, l->pedido, QStringLiteral("%") + QString::number(l->pedido) + QStringLiteral("%")},
                          {FieldKind::Integer, FieldKind::String, FieldKind::String, FieldKind::Date}, [&](const QVariantList& v) {
                              const QString occ = v[1].toString().trimmed();
                              const PedidoTalao p{v[2].toString(), v[3].toDate(), occ, {}};
                              if (!occ.isEmpty() && parseInteger(occ) == std::optional<qint64>(l->pedido)) {
                                  if (!doCliente) doCliente = p;
                              } else if (occ.isEmpty() && v[0].toInt() == l->pedido)
                                  proprio = p;
                          });
                ped = doCliente ? doCliente : proprio;
            }
            if (ped && ler.representantes && vendedor != 0)
                cadaLinha(db, QStringLiteral("SELECT NOME_VENDE FROM VENDEDOR WHERE Filial = ? AND Cod_Vende = ?"), {filial, vendedor},
                          {FieldKind::String}, [&](const QVariantList& v) { ped->representante = v[0].toString(); });
            if (ped) r.pedidos.insert(kp, *ped);
        }
        if ((ler.itens || ler.ordens) && !r.itens.contains(chaveItem(l->pedido, l->cliente, l->numItem)))
            if (const auto it = LeItem(db, filial, l->pedido, l->cliente, l->numItem)) r.itens.insert(chaveItem(l->pedido, l->cliente, l->numItem), *it);
        const QString kl = chaveItem(l->pedido, l->cliente, l->sequencia);
        if (ler.paresDosItens && !r.paresDoItem.contains(kl))
            r.paresDoItem.insert(kl, db.scalar(QStringLiteral("SELECT SUM(QUANTIDADE) FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' "
                                                              "AND Num_Pdcp = ? AND Cod_Clifor = ? AND Sequencia = ?"),
                                               {filial, l->pedido, l->cliente, l->sequencia})
                                         .toDouble());
        const QString ki = chaveItem(l->pedido, l->cliente, l->numItem);
        if (ler.ordens && !r.ordens.contains(ki)) {
            QList<ComponenteOS>& comps = r.ordens[ki];
            std::optional<std::pair<int, int>> item;
            if (r.itens.contains(ki)) item = std::pair{r.itens.value(ki).numOrdServ, r.itens.value(ki).sequencia};
            bool temOS = false;
            if (item)
                cadaLinha(db, QStringLiteral("SELECT NumOrdServ FROM OS WHERE Filial = ? AND NumOrdServ = ? AND Item = ?"),
                          {filial, item->first, item->second}, {FieldKind::Integer}, [&](const QVariantList&) { temOS = true; });
            if (temOS)
                cadaLinha(db,
                          QStringLiteral("SELECT o.Componente, o.Setor, o.Quantidade, a.DESC_APLIC, c.NOME1, c.NOME2, c.UNID_PAD, o.OrdComp, "
                                         "c.REFERENCIA FROM OSI o "
                                         "LEFT JOIN APLICA a ON a.Cod_Aplica = o.Aplicacao "
                                         "LEFT JOIN ESTPROMA c ON c.Filial = o.Filial AND c.Cod_Reduz = o.Componente "
                                         "WHERE o.Filial = ? AND o.NumOrdServ = ? ORDER BY o.Setor DESC, o.OrdComp"),
                          {filial, item->first},
                          {FieldKind::Integer, FieldKind::Integer, FieldKind::Float, FieldKind::String, FieldKind::String, FieldKind::String,
                           FieldKind::String, FieldKind::Integer, FieldKind::String},
                          [&](const QVariantList& v) {
                              comps << ComponenteOS{v[0].toInt(), v[1].toInt(), v[2].toDouble(), v[3].toString(), v[4].toString(),
                                                    v[5].toString(), v[6].toString(), v[7].toInt(), v[8].toString()};
                          });
            if (temOS && ler.consumos) {
                QHash<int, ComponenteOS*> porOrdem;
                for (ComponenteOS& c : comps) porOrdem.insert(c.ordComp, &c);
                cadaLinha(db, QStringLiteral("SELECT OrdComp, Tamanho, Consumo FROM CONSUOSI WHERE Filial = ? AND NumOrdServ = ?"),
                          {filial, item->first}, {FieldKind::Integer, FieldKind::String, FieldKind::Float}, [&](const QVariantList& v) {
                              if (ComponenteOS* c = porOrdem.value(v[0].toInt()))
                                  c->consumoPorTamanho.insert(v[1].toString(), v[2].toDouble());
                          });
            }
        }
        if (ler.clientes && !r.clientes.contains(l->cliente)) {
            QString fantasia;
            r.clientes.insert(l->cliente, LeNomeCliente(db, filial, l->cliente, &fantasia));
            r.fantasias.insert(l->cliente, fantasia);
        }
    }
    return r;
}

} // namespace pcp::data
