#include "core/SenhaDados.h"
#include "core/TabelasMensais.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"

using namespace pcp::db;

namespace pcp {

std::optional<SenhaOperacao> leSenhaOperacao(Database& db, int operacao)
{
    Query q(db);
    q.SetSQL(QStringLiteral("SELECT Conteudo, Descricao, Inf_Usuario FROM ACESSO WHERE Codigo = :codigo"));
    q.SetParam(QStringLiteral("codigo"), operacao);
    q.Open();
    if (q.Eof()) return std::nullopt;
    return SenhaOperacao{q.FieldByName(QStringLiteral("Conteudo")).AsString(), q.FieldByName(QStringLiteral("Descricao")).AsString(),
                         q.FieldByName(QStringLiteral("Inf_Usuario")).AsString()};
}

std::optional<UsuarioSenha> leUsuario(Database& db, const QString& codigo)
{
    Query u(db);
    u.SetSQL(QStringLiteral("SELECT Codigo, Senha, Nivel FROM Usuarios WHERE Codigo = :codigo"));
    u.SetParam(QStringLiteral("codigo"), codigo);
    u.Open();
    if (u.Eof()) return std::nullopt;
    return UsuarioSenha{u.FieldByName(QStringLiteral("Codigo")).AsString(), u.FieldByName(QStringLiteral("Senha")).AsString(),
                        u.FieldByName(QStringLiteral("Nivel")).AsString()};
}

void abreLogAcesso(Database& db, const QString& tabela) { LogAcessoMensal().abre(db, tabela); }

void gravaLogAcesso(Database& db, const QString& tabela, const LogAcesso& l)
{
    if (tabela.isEmpty() || !isSafeIdentifier(tabela)) throw DbError(QStringLiteral("Nome de tabela de log inválido"));
    db.exec(QStringLiteral("INSERT INTO ") + tabela
                + QStringLiteral(" (DataHora, Tabela, Acesso, Registro, Operacao, Usuario) VALUES (?, ?, ?, ?, ?, ?)"),
            {db.toStorage(FieldKind::DateTime, l.momento), l.tabela.left(20), l.acesso.left(30), l.registro.left(100),
             l.operacao.left(1), l.usuario.left(6)});
}

} // namespace pcp
