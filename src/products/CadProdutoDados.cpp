#include "products/CadProdutoDados.h"

#include "core/Instalacoes.h"
#include "core/LogSys.h"
#include "data/BaseEmpresa.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Errors.h"
#include "platform/db/Linhas.h"
#include "platform/db/Query.h"
#include "platform/text/Currency.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "products/Precos.h"
#include "products/SaldoEstoque.h"
#include "products/TravaRegistro.h"

#include <QSet>
#include <functional>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;
using db::Database;
using db::Dataset;

namespace {

const QString kJanela = u"FoCadProduto"_s;

// The declared columns of a table, for whole-row copies between companies.
QString colunas(const db::TableDef& t)
{
    QStringList l;
    for (const auto& f : t.fields) l << f.name;
    return l.join(u", "_s);
}

QList<QVariantList> linhasDoProduto(Database& db, const db::TableDef& t, int filial, int codigo)
{
    QList<QVariantList> linhas;
    QSqlQuery& q = db.prepared(u"SELECT "_s + colunas(t) + u" FROM "_s + t.name + u" WHERE Filial = ? AND Cod_Reduz = ?"_s);
    Database::bindAll(q, {filial, codigo});
    if (!q.exec()) db.raise(q);
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < t.fields.size(); ++i) v << q.value(i);
        linhas << v;
    }
    q.finish();
    return linhas;
}

void insereLinhas(Database& d, const db::TableDef& t, const QList<QVariantList>& linhas)
{
    const QString marcas = QStringList(QList<QString>(t.fields.size(), u"?"_s)).join(u", "_s);
    for (const QVariantList& v : linhas)
        d.exec(u"INSERT INTO "_s + t.name + u" ("_s + colunas(t) + u") VALUES ("_s + marcas + u")"_s, v);
}

QString texto(Dataset& ds, const char* campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsString(); }

} // namespace

bool ContextoProduto::vorl() const
{
    return fatModNf == Instalacao86 && nomeFilial.contains(u"VORL"_s);
}

ContextoProduto ContextoDaExecucao()
{
    const RunState& r = Run();
    return ContextoProduto{r.nFilialAtual, r.nFatModNf, r.cNomeFilial, r.cUsuario, r.cNivelUsuario, QDate::currentDate()};
}

QString AnoMes(const QDate& d) { return d.toString(u"yyyyMM"_s); }

QString ArquivoImagemProduto(const QString& dirImagens, int codigo)
{
    return dirImagens + u"/"_s + QString::number(codigo).rightJustified(6, u'0') + u".jpg"_s;
}

// ---------------------------------------------------------------- include

int ProximoCodigoProduto(Database& db, int filial, int fatModNf)
{
    QVariant maior;
    if (fatModNf == Instalacao123) {
        data::BaseEmpresa outra(db, u"Trelk00"_s);
        maior = outra.db().scalar(u"SELECT MAX(Cod_Reduz) FROM ESTPROMA WHERE Filial = ?"_s, {filial});
    } else if (fatModNf == Instalacao114 || fatModNf == Instalacao51) {
        const int limite = fatModNf == Instalacao114 ? 20001 : 4014510;
        maior = db.scalar(u"SELECT MAX(Cod_Reduz) FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz < ?"_s, {filial, limite});
    } else {
        maior = db.scalar(u"SELECT MAX(Cod_Reduz) FROM ESTPROMA WHERE Filial = ?"_s, {filial});
    }
    return maior.isNull() ? 1 : maior.toInt() + 1;
}

std::optional<RecusaGravacao> ReservaProduto(Database& db, const ContextoProduto& ctx, int codigo, const NovoProduto& novo)
{
    db::Table t(db, u"ESTPROMA"_s);
    try {
        t.SetSqlFilter(u"Filial = ? AND Cod_Reduz = ?"_s, {ctx.filial, codigo});
        t.Open();
        t.Insert();
        t[u"Filial"_s] = ctx.filial;
        t[u"Cod_Reduz"_s] = codigo;
        t[u"GRADE"_s] = u"0"_s;
        t[u"CONVERSAO"_s] = 1.0;
        t[u"SITUACAO"_s] = u"1"_s;
        t[u"SIT_TRIBUT"_s] = u"0"_s;
        t[u"Nivel5"_s] = u"000001"_s;
        t[u"TRANSF_ICM"_s] = 100.0;
        t[u"ProdutoControlado"_s] = false;
        if (EhUmaDe(ctx.fatModNf, {Instalacao51, Instalacao132, Instalacao148, Instalacao177, Instalacao277}))
            t[u"UNID_PAD"_s] = u"PC"_s;
        t[u"TipoComplementoNfe"_s] = 0;
        t[u"DataCadastro"_s] = QVariant(ctx.hoje);
        if (novo.simples) t[u"CodEnquadIPI"_s] = u"999"_s;
        if (ctx.vorl())
            for (int k = 0; k < 5; ++k) t[u"PER_COMIS%1"_s.arg(k + 1)] = novo.comisExt[std::size_t(k)];
        if (auto r = PostaRegistro(t)) {
            if (r->informacao) r->texto = u"Produto ja existe"_s;
            t.Cancel();
            return r;
        }
    } catch (const db::DbError& e) {
        if (t.State() != db::DsState::Browse && t.Active()) t.Cancel();
        return RecusaGravacao{false, e.message()};
    }
    return std::nullopt;
}

void HerdaUltimoGravado(Dataset& p, const UltimoGravado& u, bool copiaClassFisc, int fatModNf)
{
    if (fatModNf == Tanquivelos) return;
    p[u"Nivel1"_s] = u.Nivel1;
    p[u"Nivel2"_s] = u.Nivel2;
    p[u"Nivel3"_s] = u.Nivel3;
    p[u"Nivel4"_s] = u.Nivel4;
    p[u"Nivel5"_s] = u.Nivel5;
    p[u"MARCA"_s] = u.Marca;
    p[u"NOME1"_s] = u.Nome1;
    if (copiaClassFisc) p[u"CLAS_FISC"_s] = u.CLAS_FISC;
}

UltimoGravado UltimoGravadoDe(Dataset& p)
{
    return UltimoGravado{texto(p, "Nivel1"), texto(p, "Nivel2"), texto(p, "Nivel3"), texto(p, "Nivel4"),
                         texto(p, "Nivel5"), texto(p, "MARCA"), texto(p, "NOME1"), texto(p, "CLAS_FISC")};
}

const QStringList& TabelasFilhasProduto()
{
    // the name-change log stays: the fiscal files read it
    static const QStringList t{u"TAMANHO"_s, u"ALIQBASE"_s, u"OBSEPROD"_s, u"ALIQBASE_IMPORTACAO"_s,
                               u"ESTPROMA_FCI"_s, u"ObsFornProd"_s, u"PRECOS"_s, u"ComissaoProduto"_s, u"PRECOCLI"_s};
    return t;
}

namespace {

QString exclusaoRecusada(const QString& situacao)
{
    if (situacao != u"0"_s) return u"ATENÇÃO : primeiro inative o produto para poder excluir!"_s;
    return {};
}

void apagaProdutoEFilhos(Database& db, int filial, int codigo)
{
    for (const QString& t : TabelasFilhasProduto())
        db.exec(u"DELETE FROM "_s + t + u" WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
    db.exec(u"DELETE FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
}

} // namespace

void DescartaProdutoNovo(Database& db, int filial, int codigo)
{
    db::Transaction t(db);
    TravaNaTransacao(db, u"ESTPROMA"_s, {filial, codigo});
    apagaProdutoEFilhos(db, filial, codigo);
    t.commit();
}

// ---------------------------------------------------------------- edit

double QuantidadeReservadaOrcamentos(Database& db, int filial, int codigo, int fatModNf)
{
    QString situacoes = u"'B', 'F'"_s;
    if (fatModNf == Instalacao8) situacoes += u", 'E'"_s;
    const QVariant v = db.scalar(
        u"SELECT SUM(i.Quantidade) FROM OrcaOfii i"
        " WHERE i.Filial = ? AND i.Cod_Reduz = ? AND i.Tipo = 'Osv' AND i.NumOrca < 999999 AND i.TipoItem = 'Peca'"
        "   AND EXISTS (SELECT 1 FROM OrcaOfic c WHERE c.Filial = i.Filial AND c.Tipo = i.Tipo AND c.Codigo = i.NumOrca"
        "               AND (c.Situacao IS NULL OR c.Situacao NOT IN ("_s + situacoes + u")))"_s,
        {filial, codigo});
    return v.isNull() ? 0 : v.toDouble();
}

double SaldoFisicoMes(Database& db, int filial, int codigo, const QString& anoMes, bool todosDepositos)
{
    QString sql = u"SELECT SUM(Fisico) FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ?"_s;
    if (!todosDepositos) sql += u" AND Cod_Deposi = 1"_s;
    const QVariant v = db.scalar(sql, {filial, anoMes, codigo});
    return v.isNull() ? 0 : v.toDouble();
}

bool FisicoDeTodosDepositos(int fatModNf) { return fatModNf == Instalacao176; }

// ---------------------------------------------------------------- reference

bool ConfereReferenciaUnica(int fatModNf, bool permiteMesmaRef)
{
    if (permiteMesmaRef) return false;
    return !EhUmaDe(fatModNf, {Tolvek, Zuli, Vanx, Instalacao192, Lumitreads, DVMorvenk, Brinor});
}

bool AceitaReferenciaRepetida(int fatModNf) { return fatModNf == Instalacao90; }

bool ReferenciaEmUso(Database& db, int filial, int codigo, const QString& referencia)
{
    if (referencia.isEmpty()) return false;
    return !db.scalar(u"SELECT MIN(Cod_Reduz) FROM ESTPROMA WHERE Filial = ? AND REFERENCIA = ? AND Cod_Reduz <> ?"_s,
                      {filial, referencia, codigo})
                .isNull();
}

// ---------------------------------------------------------------- save

bool PedeSenhaProduto(int fatModNf, QChar modo, const QString& nivelUsuario)
{
    if (EhUmaDe(fatModNf, {Instalacao51, Instalacao53, Instalacao135, Instalacao8, Instalacao177})) return modo == u'A';
    if (EhUmaDe(fatModNf, {Instalacao132, Instalacao277})) return nivelUsuario == u"USU"_s;
    return true;
}

QStringList GuardaInativacao(Database& db, int filial, int codigo, const QDate& hoje, int fatModNf)
{
    if (EhUmaDe(fatModNf, {Instalacao86, Instalacao239, Instalacao438})) return {};
    const QString mes = AnoMes(hoje);
    const QString anterior = AnoMes(hoje.addMonths(-1));
    double saldo = db.scalar(u"SELECT SUM(Fisico) FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ?"_s,
                             {filial, anterior, codigo})
                       .toDouble();
    bool moveu = false;
    {
        QSqlQuery& q = db.prepared(u"SELECT Parametro, QUANTIDADE FROM NOTAI WHERE Filial = ? AND ANO_MES = ? AND Cod_Reduz = ?"_s);
        Database::bindAll(q, {filial, mes, codigo});
        if (!q.exec()) db.raise(q);
        while (q.next()) {
            moveu = true;
            const int parametro = q.value(0).toInt();
            const double quantidade = q.value(1).toDouble();
            if (parametro < 50) saldo += quantidade;
            else if (parametro > 50) saldo -= quantidade;
        }
        q.finish();
    }
    if (saldo == 0 && !moveu) return {};
    QStringList m{u"Produto com saldo não pode ser desativato"_s};
    QSqlQuery& q = db.prepared(
        u"SELECT DISTINCT Cod_Deposi FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ? ORDER BY Cod_Deposi"_s);
    Database::bindAll(q, {filial, mes, codigo});
    if (!q.exec()) db.raise(q);
    while (q.next()) m << u"Saldo no deposito: "_s + q.value(0).toString();
    q.finish();
    return m;
}

namespace {

struct Checagem {
    QString mensagem, campo;
};

// The look-up shows a description for the code.
bool temDescricao(Database& db, const QString& tabela, const QString& codigo)
{
    if (codigo.isEmpty()) return false;
    const QVariant v = db.scalar(u"SELECT Descricao FROM "_s + tabela + u" WHERE Codigo = ?"_s, {codigo});
    return !v.toString().trimmed().isEmpty();
}

// Checks 2 to 10 of "Gravar", in their order; the CEST warning does not stop.
std::optional<Checagem> confere(Database& db, Dataset& p, const GravacaoProduto& g, const InteracaoGravacao& ui)
{
    const int inst = g.ctx.fatModNf;
    const int codigo = p[u"Cod_Reduz"_s].AsInteger();
    if (inst == Instalacao150) {
        if (texto(p, "Producao").isEmpty()) return Checagem{u"Campo produção deve ser preenchido!"_s, u"Producao"_s};
        if (db.scalar(u"SELECT COUNT(*) FROM ALIQBASE WHERE Filial = ? AND Cod_Reduz = ?"_s, {g.ctx.filial, codigo}).toInt() == 0)
            return Checagem{u"Região fiscal deve ser informada no produto!"_s, QString()};
    }
    if (texto(p, "UNID_PAD").trimmed().isEmpty())
        return Checagem{u"Campo unidade padrão do produto deve ser preenchido!"_s, u"UNID_PAD"_s};
    if (texto(p, "CEST").trimmed().isEmpty() && texto(p, "SUBST_TRIB") == u"S"_s && ui.aviso)
        ui.aviso(u"Para produto com Substituição Tributária, favor preencher o campo CEST que será obrigatório a partir de 01/04/2016!"_s);
    const QString st = texto(p, "SUBST_TRIB");
    if (st != u"S"_s && st != u"N"_s)
        return Checagem{u"Campo substituição tributária de preenchimento obrigatório!"_s, u"SUBST_TRIB"_s};
    if (p[u"CONVERSAO"_s].IsNull())
        return Checagem{u"Campo Conversão deve ser preenchido! Caso não exista conversão preencha com 1"_s, u"CONVERSAO"_s};
    if (!temDescricao(db, u"CST_Origem"_s, texto(p, "SIT_TRIBUT")))
        return Checagem{u"Campo origem do produto deve ser preenchido!"_s, u"SIT_TRIBUT"_s};
    if (!temDescricao(db, u"EstProma_TipoProduto"_s, texto(p, "TipoItemSped")))
        return Checagem{u"Campo tipo do produto deve ser preenchido!"_s, u"TipoItemSped"_s};
    if (texto(p, "NOME1").trimmed().isEmpty()) return Checagem{u"Campo nome do produto deve ser preenchido!"_s, u"NOME1"_s};
    if (g.ctx.vorl()) {
        std::array<Currency, 6> l{};
        Currency soma;
        for (int k = 1; k <= 5; ++k) {
            l[std::size_t(k)] = QuatroDecimais(p[u"LISTA%1"_s.arg(k)].AsFloat());
            soma += l[std::size_t(k)];
        }
        if (soma > Currency())
            for (int t = 1; t <= 4; ++t)
                for (int i = t + 1; i <= 5; ++i)
                    if (l[std::size_t(t)] == l[std::size_t(i)])
                        return Checagem{u"Lista%1 igual a Lista%2"_s.arg(t).arg(i), u"LISTA%1"_s.arg(i)};
    }
    return std::nullopt;
}

void escreveLog(Database& db, const ContextoProduto& ctx, const QString& acao, const QString& log)
{
    registraLogSistema(db, ctx.filial, kJanela, acao, ctx.usuario, QString(), log);
}

} // namespace

ResultadoGravacao GravaProduto(Database& db, Dataset& p, const GravacaoProduto& g, const InteracaoGravacao& ui)
{
    ResultadoGravacao r;
    const ContextoProduto& ctx = g.ctx;
    const int inst = ctx.fatModNf;
    const int codigo = p[u"Cod_Reduz"_s].AsInteger();
    auto recusa = [&](const QStringList& m, const QString& campo) {
        r.mensagens = m;
        r.campo = campo;
        return r;
    };
    try {
        if (auto c = confere(db, p, g, ui)) return recusa({c->mensagem}, c->campo);

        if (PedeSenhaProduto(inst, g.modo, ctx.nivelUsuario)) {
            Run().cSenhaOperacao = QString(g.modo);
            Run().cSenhaTabela = u"ESTPROMA"_s;
            Run().cSenhaRegistro = u"Produto: "_s + QString::number(codigo);
            if (ui.senha && !ui.senha()) return r;
        }

        if (texto(p, "SITUACAO") == u"0"_s && !g.permiteInatvProdSaldo) {
            const QStringList m = GuardaInativacao(db, ctx.filial, codigo, ctx.hoje, inst);
            if (!m.isEmpty()) return recusa(m, u"SITUACAO"_s);
        }

        // a clone carries its source's reference: it must not stay a second product of it. The
        // reference checked is the one written below (51 writes its supplier's reference)
        const QString referencia = inst == Instalacao51 ? texto(p, "RefFornec") : g.referencia;
        if (g.clone && ConfereReferenciaUnica(inst, g.permiteMesmaRef) && !AceitaReferenciaRepetida(inst)
            && ReferenciaEmUso(db, ctx.filial, codigo, referencia))
            return recusa({u"Referencia ja cadastrada"_s}, inst == Instalacao51 ? u"RefFornec"_s : u"edReferencia"_s);

        const bool temTamanho =
            db.scalar(u"SELECT COUNT(*) FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ?"_s, {ctx.filial, codigo}).toInt() > 0;
        p[u"GRADE"_s] = temTamanho ? u"1"_s : u"0"_s;
        p[u"REFERENCIA"_s] = referencia;
        p[u"Nivel6"_s] = Format(u"%6.6d"_s, {codigo});

        if (RecalculaMarkupAoGravar(inst)) {
            PrecosProduto precos;
            precos.Lista[1] = p[u"LISTA1"_s].AsFloat();
            precos.Lista[6] = p[u"LISTA6"_s].AsFloat();
            precos.UltimoCusto = p[u"ULTIMOCUST"_s].AsFloat();
            precos.CustoIntermediario = p[u"CustoIntermediario"_s].AsFloat();
            MarkupDoPreco(precos, inst);
            p[u"LISTA6"_s] = precos.Lista[6];
        }
        if (AvisaMarkupZerado(inst) && p[u"LISTA6"_s].AsFloat() == 0 && ui.aviso)
            ui.aviso(u"Mark Up zerado, verifique preço de venda!"_s);
    } catch (const db::DbError& e) {
        r.erro = true;
        return recusa({e.message()}, QString());
    }

    const QString nome = texto(p, "NOME1");
    const QString ncm = texto(p, "CLAS_FISC");
    const QString producao = texto(p, "Producao");
    std::array<double, 7> listas{};
    for (int k = 1; k <= 6; ++k) listas[std::size_t(k)] = p[u"LISTA%1"_s.arg(k)].AsFloat();
    const UltimoGravado ultimo = UltimoGravadoDe(p);

    EdicaoGuardada guardada(p);
    std::optional<RecusaGravacao> falha;
    try {
        db::Transaction t(db);
        if (g.comissaoInterna) {
            db.exec(u"DELETE FROM ComissaoProduto WHERE Filial = ? AND Cod_Reduz = ?"_s, {ctx.filial, codigo});
            QVariantList v{ctx.filial, codigo};
            for (double c : *g.comissaoInterna) v << c;
            db.exec(u"INSERT INTO ComissaoProduto (Filial, Cod_Reduz, Per_ComisInt1, Per_ComisInt2, Per_ComisInt3, "
                    "Per_ComisInt4, Per_ComisInt5, Per_ComisInt6, Per_ComisInt7, Per_ComisInt8, Per_ComisInt9, "
                    "Per_ComisInt10) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    v);
        }
        falha = PostaRegistro(p);
        if (!falha) {
            if (g.fci) GravaFciProduto(db, ctx.filial, codigo, *g.fci);
            if (PrecoClienteSegueListas(inst))
                for (int k = 1; k <= 6; ++k)
                    if (listas[std::size_t(k)] != g.listasIniciais[std::size_t(k)])
                        AtualizaPrecoCli(db, ctx.filial, codigo, k, listas[std::size_t(k)]);
            if (nome != g.nomeAnterior) {
                const QVariant dia = db.toStorage(db::FieldKind::Date, ctx.hoje);
                db.exec(u"DELETE FROM Sped_AlteraProduto WHERE Filial = ? AND Cod_Reduz = ? AND DataAlteracao = ?"_s,
                        {ctx.filial, codigo, dia});
                db.exec(u"INSERT INTO Sped_AlteraProduto (Filial, Cod_Reduz, DataAlteracao, Descricao) VALUES (?, ?, ?, ?)"_s,
                        {ctx.filial, codigo, dia, g.nomeAnterior});
            }
            t.commit();
        }
    } catch (const db::DbError& e) {
        falha = RecusaGravacao{false, e.message()};
    }
    if (falha) {
        if (guardada.guardou()) guardada.volta();
        r.erro = !falha->informacao;
        return recusa({falha->texto}, QString());
    }

    r.gravou = true;
    r.ultimo = ultimo;
    try {
        const QString parte = QString::number(codigo) + u"|"_s + nome + u" |Class Fisc "_s + ncm + u" |Producao: "_s + producao;
        if (g.modo == u'I') {
            escreveLog(db, ctx, u"I"_s, u"Inclusão Produto  |"_s + parte);
        } else {
            escreveLog(db, ctx, u"E"_s, u"Edição de Produto  |"_s + parte);
            if (producao != g.producaoInicial)
                escreveLog(db, ctx, u"E"_s,
                           u"Edição de Produto Campo Produto Produção alterado de  "_s + g.producaoInicial + u" para "_s + producao);
        }
    } catch (const db::DbError& e) {
        r.falhaLog = e.message();
    }
    return r;
}

// ---------------------------------------------------------------- delete

QString ConfereExclusao(Dataset& p)
{
    return exclusaoRecusada(texto(p, "SITUACAO"));
}

bool MotivoExclusaoValido(const QString& motivo) { return motivo.size() >= 10; }

QString ProdutoNaoEncontrado() { return u"Produto não encontrado! Ele pode ter sido excluído por outro usuário."_s; }

ResultadoExclusao ExcluiProduto(Database& db, const ContextoProduto& ctx, int codigo, const QString& nome,
                                const QString& ncm, const QString& motivo)
{
    ResultadoExclusao r;
    {
        db::Transaction t(db);
        // held as an edit holds it: one that another user edits is refused, and nobody edits it meanwhile
        try {
            TravaNaTransacao(db, u"ESTPROMA"_s, {ctx.filial, codigo});
        } catch (const db::RecordLocked& e) {
            r.recusa = e.message();
            return r;
        }
        // the list may be older than another user's change: the stored row decides
        const QVariant situacao =
            db.scalar(u"SELECT COALESCE(SITUACAO, '') FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {ctx.filial, codigo});
        if (!situacao.isValid()) {
            r.recusa = ProdutoNaoEncontrado();
            return r;
        }
        r.recusa = exclusaoRecusada(situacao.toString());
        if (!r.recusa.isEmpty()) return r;
        if (!db.scalar(u"SELECT MIN(Filial) FROM NOTAI WHERE Cod_Reduz = ?"_s, {codigo}).isNull()) {
            r.recusa = u"Item possui movimentação, impossível excluir!!!"_s;
            return r;
        }
        apagaProdutoEFilhos(db, ctx.filial, codigo);
        t.commit();
    }
    r.excluiu = true;
    try {
        escreveLog(db, ctx, u"X"_s,
                   u"Exclusão de Produto  |"_s + QString::number(codigo) + u" |"_s + nome + u" |Class Fisc "_s + ncm
                       + u"|Motivo:"_s + motivo);
    } catch (const db::DbError& e) {
        r.falhaLog = e.message();
    }
    return r;
}

// ---------------------------------------------------------------- clone

Clone ClonaProduto(Database& db, int filial, int codigo)
{
    const QString titulo = u"Erro ao clonar produto!\n\n"_s;
    try {
        const db::TableDef& def = data::ESTPROMA();
        db::Transaction t(db);
        QList<QVariantList> linhas = linhasDoProduto(db, def, filial, codigo);
        if (linhas.isEmpty()) return Clone{0, titulo + u"Erro ao posicionar no produto para copia!"_s};
        const QVariant maior = db.scalar(u"SELECT MAX(Cod_Reduz) FROM ESTPROMA WHERE Filial = ?"_s, {filial});
        const int novo = maior.toInt() + 1;
        for (int i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].name.compare(u"Cod_Reduz"_s, Qt::CaseInsensitive) == 0) linhas[0][i] = novo;
        insereLinhas(db, def, {linhas[0]});
        t.commit();
        return Clone{novo, {}};
    } catch (const db::DbError& e) {
        return Clone{0, titulo + e.message()};
    }
}

// ---------------------------------------------------------------- other stores

bool ReplicaNasLojas(int fatModNf, bool produtoUnico) { return fatModNf == Instalacao172 || produtoUnico; }

bool CopiaNasLojasFixas(int fatModNf) { return fatModNf == Instalacao65 || fatModNf == Instalacao111; }

QList<EmpresaEntry> EmpresasDaExecucao()
{
    QList<EmpresaEntry> l;
    const RunState& r = Run();
    for (int i = 0; i < r.nTotEmpresas && i < int(r.aEmpresas.size()); ++i) l << r.aEmpresas[std::size_t(i)];
    return l;
}

namespace {

// The product's rows of these tables copied into one store, one transaction; an edit replaces
// the store's old copy first.
void copiaProduto(Database& origem, const QString& pasta, const QList<const db::TableDef*>& tabelas, int filial,
                  int codigo, bool alteracao)
{
    QList<QList<QVariantList>> linhas;
    for (const db::TableDef* t : tabelas) linhas << linhasDoProduto(origem, *t, filial, codigo);
    data::BaseEmpresa base(origem, pasta);
    if (base.ehAtual()) return;
    Database& d = base.db();
    db::Transaction t(d);
    // a user of that store editing the product there is not overwritten under his edit
    TravaNaTransacao(d, u"ESTPROMA"_s, {filial, codigo});
    if (alteracao)
        for (const db::TableDef* def : tabelas)
            d.exec(u"DELETE FROM "_s + def->name + u" WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
    for (int i = 0; i < tabelas.size(); ++i) insereLinhas(d, *tabelas[i], linhas[i]);
    t.commit();
}

QString falhaLoja(const QString& loja, const QString& erro)
{
    return u"Erro ao regravar produto nas demais bases!\n\nEmpresa : "_s + loja + u"\n\nErro : "_s + erro;
}

// The same writes in each store (folder, name), one transaction a store: the first store that
// fails ends the run, those done keep the change. Its name and error; empty when all were done.
QString gravaNasLojas(Database& db, const QList<std::pair<QString, QString>>& lojas, const std::function<void(Database&)>& grava)
{
    for (const auto& [pasta, nome] : lojas) {
        try {
            data::BaseEmpresa base(db, pasta);
            if (base.ehAtual()) continue;
            db::Transaction t(base.db());
            grava(base.db());
            t.commit();
        } catch (const db::DbError& err) {
            return nome + u": "_s + err.message();
        }
    }
    return {};
}

} // namespace

QStringList ReplicaProdutoLojas(Database& db, int filial, int codigo, bool alteracao, int fatModNf,
                                const QList<EmpresaEntry>& empresas, int lojaAtual, const QString& dirLoja0)
{
    if (dirLoja0.isEmpty()) return {};
    QList<const db::TableDef*> tabelas{&data::ESTPROMA(), &data::TAMANHO()};
    if (fatModNf != Instalacao202) tabelas << &data::ALIQBASE();
    QStringList falhas;
    for (const EmpresaEntry& e : empresas) {
        if (e.Loja.trimmed().toInt() == lojaAtual) continue;
        try {
            copiaProduto(db, e.Diretorio, tabelas, filial, codigo, alteracao);
        } catch (const db::DbError& err) {
            falhas << falhaLoja(e.Nome.isEmpty() ? e.Diretorio : e.Nome, err.message());
        }
    }
    return falhas;
}

QStringList CopiaLojasFixas(Database& db, int filial, int codigo, bool alteracao, int lojaAtual)
{
    QStringList falhas;
    for (int s = 0; s <= 1; ++s) {
        if (s == lojaAtual) continue;
        const QString pasta = u"Torvi0"_s + QString::number(s);
        try {
            copiaProduto(db, pasta, {&data::ESTPROMA(), &data::TAMANHO()}, filial, codigo, alteracao);
        } catch (const db::DbError& err) {
            falhas << falhaLoja(pasta, err.message());
        }
    }
    return falhas;
}

QString ReplicaTamanhosLojas(Database& db, int codigoTamanho, int fatModNf, const QList<EmpresaEntry>& empresas,
                                 int lojaAtual)
{
    QStringList pastas;
    if (fatModNf == Instalacao51) {
        for (int n = 1; n <= 7; ++n) pastas << u"Loja0"_s + QString::number(n);
    } else {
        for (const EmpresaEntry& e : empresas)
            if (e.Loja.trimmed().toInt() != lojaAtual) pastas << e.Diretorio;
    }
    const db::TableDef& def = data::TAMANHOS();
    QList<QVariantList> linhas;
    {
        QSqlQuery& q = db.prepared(u"SELECT "_s + colunas(def) + u" FROM TAMANHOS WHERE Codigo = ?"_s);
        Database::bindAll(q, {codigoTamanho});
        if (!q.exec()) db.raise(q);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < def.fields.size(); ++i) v << q.value(i);
            linhas << v;
        }
        q.finish();
    }
    QList<std::pair<QString, QString>> lojas;
    for (const QString& pasta : pastas) lojas.append({pasta, pasta});
    return gravaNasLojas(db, lojas, [&](Database& d) {
        d.exec(u"DELETE FROM TAMANHOS WHERE Codigo = ?"_s, {codigoTamanho});
        insereLinhas(d, def, linhas);
    });
}

QString AplicaCestPorNcm(Database& db, const QString& ncm, const QString& cest, bool produtoUnico,
                         const QList<EmpresaEntry>& empresas, int lojaAtual)
{
    const QString sql = u"UPDATE ESTPROMA SET CEST = ? WHERE CLAS_FISC = ?"_s;
    {
        db::Transaction t(db);
        db.exec(sql, {cest, ncm});
        t.commit();
    }
    if (!produtoUnico) return {};
    QList<std::pair<QString, QString>> lojas;
    for (const EmpresaEntry& e : empresas)
        if (e.Loja.trimmed().toInt() != lojaAtual) lojas.append({e.Diretorio, e.Nome.isEmpty() ? e.Diretorio : e.Nome});
    return gravaNasLojas(db, lojas, [&](Database& d) { d.exec(sql, {cest, ncm}); });
}

// ---------------------------------------------------------------- list

void AplicaFiltroProdutos(db::Table& produtos, int filial, const FiltroProdutos& f)
{
    // the branch is the field filter, so that reads on from a row seek the list's index; the
    // situation as its twin indexes state it, so that the list counts and reads on them
    QStringList onde;
    QVariantList v;
    if (f.situacao == FiltroProdutos::Ativos) onde << data::kProdutosAtivos;
    else if (f.situacao == FiltroProdutos::Inativos) onde << data::kProdutosInativos;
    const std::pair<const QString*, const char*> textos[] = {
        {&f.referencia, "REFERENCIA"}, {&f.refFornec, "RefFornec"}, {&f.nome2, "NOME2"}, {&f.nome3, "NOME3"},
        {&f.ncm, "CLAS_FISC"},         {&f.unidade, "UNID_PAD"},     {&f.marca, "MARCA"}};
    for (const auto& [valor, campo] : textos)
        if (!valor->isEmpty()) {
            onde << QString::fromLatin1(campo) + u" = ?"_s;
            v << *valor;
        }
    auto preenchido = [&](FiltroProdutos::Preenchido p, const QString& campo) {
        if (p == FiltroProdutos::NaoPreenchida) onde << u"("_s + campo + u" IS NULL OR "_s + campo + u" = '')"_s;
        else if (p == FiltroProdutos::Preenchida) onde << u"("_s + campo + u" IS NOT NULL AND "_s + campo + u" <> '')"_s;
    };
    preenchido(f.ncmPreenchido, u"CLAS_FISC"_s);
    if (!f.origem.isEmpty()) {
        onde << u"SIT_TRIBUT = ?"_s;
        v << f.origem;
    }
    preenchido(f.cestPreenchido, u"CEST"_s);
    produtos.Close();
    produtos.SetFieldFilter({u"Filial"_s}, {filial});
    produtos.SetSqlFilter(onde.join(u" AND "_s), v);
    produtos.Open();
}

void SemFiltroProdutos(db::Table& produtos, int filial)
{
    produtos.Close();
    produtos.SetFieldFilter({u"Filial"_s}, {filial});
    produtos.SetSqlFilter(QString());
    produtos.Open();
}

const QList<OrdemLista>& OrdensLista()
{
    static const QList<OrdemLista> o{
        {u"Codigo"_s, u""_s, u"Codigo"_s},
        {u"Classificação"_s, u"Classificacao"_s, u"Classificação"_s},
        {u"Classificação Fiscal"_s, u"Classificacao_fiscal"_s, u"Classificação Fiscal"_s},
        {u"Marca"_s, u"Marca_do_produto"_s, u"Marca"_s},
        {u"Nivel / Alfa"_s, u"Nivel_Alfa"_s, u"Nivel / Alfa"_s},
        {u"Nome"_s, u"Nome"_s, u"Nome"_s},
        {u"Referencia"_s, u"referencia_do_produto"_s, u"Referencia"_s},
        {u"Ref. Fornecedor"_s, u"Ref_Fornec"_s, u"Ref. Fornecedor"_s},
        {u"Formula"_s, QString(), u"Formula"_s},
        {u"Código Outro Sistema"_s, QString(), QString()},
    };
    return o;
}

void PesquisaLista(db::Table& t, int filial, const QString& ordem, const QString& texto)
{
    const std::pair<const char*, const char*> prefixos[] = {
        {"Ref. Fornecedor", "RefFornec"}, {"Formula", "Formula"}, {"Código Outro Sistema", "CodOutroSistema"}};
    for (const auto& [item, campo] : prefixos)
        if (ordem == QString::fromUtf8(item)) {
            t.Locate({QString::fromLatin1(campo)}, {texto}, db::LoCaseInsensitive | db::LoPartialKey);
            return;
        }
    if (texto.isEmpty()) return;
    auto niveis = [&](int n) {
        static const int pos[][2] = {{0, 2}, {2, 3}, {5, 4}, {9, 3}, {12, 6}, {18, 6}};
        // the levels the text reaches; the missing ones stay out of the key
        QVariantList v{filial};
        for (int i = 0; i < n && pos[i][0] < texto.size(); ++i) v << texto.mid(pos[i][0], pos[i][1]);
        return v;
    };
    if (ordem == u"Codigo"_s) {
        bool ok = false;
        const int c = texto.toInt(&ok);
        t.FindNearest(ok ? QVariantList{filial, c} : QVariantList{filial});
    } else if (ordem == u"Classificação"_s) {
        t.FindNearest(niveis(6));
    } else if (ordem == u"Nivel / Alfa"_s) {
        QVariantList v = niveis(5);
        if (texto.size() > 18) v << texto.mid(18, 30);
        t.FindNearest(v);
    } else {
        t.FindNearest({filial, texto});
    }
}

InfoProduto LeInfoProduto(Database& db, int filial, int codigo, const QDate& hoje)
{
    InfoProduto i;
    i.saldoPedidos = db.scalar(u"SELECT SUM(Quantidade - COALESCE(Qt_Cancela, 0) - COALESCE(Qt_Entrege, 0)) FROM PDCPI"
                               " WHERE Filial = ? AND Sistema = '0' AND Cod_Reduz = ? AND Saldo > 0"_s,
                               {filial, codigo})
                         .toDouble();
    i.estoqueFisico = db.scalar(u"SELECT SUM(Fisico) FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ?"_s,
                                {filial, AnoMes(hoje), codigo})
                          .toDouble();
    QSqlQuery& q = db.prepared(u"SELECT ULTIMOCUST, QTD_MIN, QTD_PTOENC, PRECO_ENTR FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s);
    Database::bindAll(q, {filial, codigo});
    if (!q.exec()) db.raise(q);
    if (q.next()) {
        i.ultimoCusto = q.value(0).toDouble();
        i.estoqueMinimo = q.value(1).toDouble();
        i.pontoEncomenda = q.value(2).toDouble();
        i.precoCompra = q.value(3).toDouble();
    }
    q.finish();
    return i;
}

std::array<double, 7> PercentuaisFilial(Database& db, int filial)
{
    std::array<double, 7> perc{};
    QSqlQuery& q = db.prepared(u"SELECT PERCENT_L2, PERCENT_L3, PERCENT_L4, PERCENT_L5, PERCENT_L6 FROM FILIAL WHERE Filial = ?"_s);
    Database::bindAll(q, {filial});
    if (!q.exec()) db.raise(q);
    if (q.next())
        for (int i = 0; i < 5; ++i) perc[std::size_t(i + 2)] = q.value(i).toDouble();
    q.finish();
    return perc;
}

bool FilialSimples(Database& db, int filial)
{
    return db.scalar(u"SELECT Simples FROM FILIAL WHERE Filial = ?"_s, {filial}).toBool();
}

NomesListas LeNomesListas(Database& db, int filial)
{
    NomesListas n;
    QSqlQuery& q = db.prepared(u"SELECT Lista, Descricao, PerComisExt, PerComisInt FROM NOMLISTA WHERE Filial = ? ORDER BY Lista"_s);
    Database::bindAll(q, {filial});
    if (!q.exec()) db.raise(q);
    while (q.next()) {
        const int k = q.value(0).toInt();
        if (k >= 1 && k <= 9) {
            n.descricao[std::size_t(k - 1)] = q.value(1).toString();
            n.lida[std::size_t(k - 1)] = true;
        }
        if (k >= 1 && k <= 5) {
            n.comisExt[std::size_t(k - 1)] = q.value(2).toDouble();
            n.comisInt[std::size_t(k - 1)] = q.value(3).toDouble();
        }
    }
    q.finish();
    return n;
}

int UltimaSequenciaObs(Database& db, int filial, int codigo)
{
    return db.scalar(u"SELECT MAX(Sequencia) FROM OBSEPROD WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo}).toInt();
}

void InsereTextoObs(Database& db, int filial, int codigo, const QString& texto)
{
    if (texto.isEmpty()) return;
    db::Transaction t(db);
    int seq = UltimaSequenciaObs(db, filial, codigo);
    QStringList linhas = texto.split(u'\n');
    // the line break that ends the last line starts no line of its own
    if (linhas.size() > 1 && linhas.last().isEmpty()) linhas.removeLast();
    for (const QString& linha : std::as_const(linhas))
        db.exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (?, ?, ?, ?)"_s,
                {filial, codigo, ++seq, linha.left(70)});
    t.commit();
}

void AtualizaPrecoCli(Database& db, int filial, int codigo, int lista, double valor)
{
    db.exec(u"UPDATE PRECOCLI SET PRECO = ? WHERE FILIAL = ? AND COD_REDUZ = ? AND LISTA = ?"_s,
            {valor, filial, codigo, QString::number(lista)});
}

bool GravaQtdFis(Database& db, int filial, int codigo, double quantidade)
{
    const QString chave = Database::lockKeyOf({filial, codigo});
    if (db.holdsLock(u"ESTPROMA"_s, chave)) {
        db.exec(u"UPDATE ESTPROMA SET QTD_FIS = ? WHERE Filial = ? AND Cod_Reduz = ?"_s, {quantidade, filial, codigo});
        return true;
    }
    try {
        db.lockRecord(u"ESTPROMA"_s, chave);
    } catch (const db::RecordLocked&) {
        return false;
    }
    try {
        db.exec(u"UPDATE ESTPROMA SET QTD_FIS = ? WHERE Filial = ? AND Cod_Reduz = ?"_s, {quantidade, filial, codigo});
    } catch (...) {
        db.unlockRecord(u"ESTPROMA"_s, chave);
        throw;
    }
    db.unlockRecord(u"ESTPROMA"_s, chave);
    return true;
}

// ---------------------------------------------------------------- screen helpers

std::optional<std::array<double, 10>> LeComissaoInterna(Database& db, int filial, int codigo)
{
    std::optional<std::array<double, 10>> r;
    db::cadaLinha(db,
                  u"SELECT Per_ComisInt1, Per_ComisInt2, Per_ComisInt3, Per_ComisInt4, Per_ComisInt5, Per_ComisInt6, "
                  "Per_ComisInt7, Per_ComisInt8, Per_ComisInt9, Per_ComisInt10 FROM ComissaoProduto "
                  "WHERE Filial = ? AND Cod_Reduz = ?"_s,
                  {filial, codigo}, QList<db::FieldKind>(10, db::FieldKind::Float), [&r](const QVariantList& v) {
                      r.emplace();
                      for (int i = 0; i < 10; ++i) (*r)[std::size_t(i)] = v[i].toDouble();
                  });
    return r;
}

QString DescricaoClasse3(Database& db, int filial, const QString& nivel3)
{
    if (nivel3.isEmpty()) return {};
    return db.scalar(u"SELECT Descric3 FROM ESTNIV3 WHERE Filial = ? AND Nivel3 = ?"_s, {filial, nivel3}).toString();
}

QString DescricaoClasse5(Database& db, int filial, const QString& nivel5)
{
    if (nivel5.isEmpty()) return {};
    return db.scalar(u"SELECT Descric5 FROM ESTNIV5 WHERE Filial = ? AND Nivel5 = ?"_s, {filial, nivel5}).toString();
}

} // namespace pcp::products
