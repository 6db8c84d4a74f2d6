#include "app/CriaInstalacao.h"
#include "app/Console.h"
#include "core/Instalacoes.h"
#include "core/Parametros.h"
#include "data/Alias.h"
#include "data/NovaInstalacao.h"
#include "data/Tabelas.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <optional>

namespace pcp::app {

namespace {

struct Opcao {
    const char* nome;
    const char* valor;
    const char* texto;
};

// %1: the default install folder
const Opcao kOpcoes[] = {
    {"empresa", "NOME", "nome da empresa (obrigatório)"},
    {"instalacao", "CÓDIGO", "código de instalação da primeira filial, FATMODNF (obrigatório; por exemplo 168)"},
    {"codigo", "N", "código da empresa (padrão 1)"},
    {"diretorio", "PASTA", "pasta da empresa abaixo da pasta dos dados e, no PostgreSQL, nome do seu esquema "
                           "(padrão EMPRESA e o código com dois algarismos, EMPRESA01; nas instalações 51 e 124, "
                           "MATRIZ)"},
    {"filial", "N", "número da primeira filial (padrão 1)"},
    {"nome-filial", "NOME", "nome da filial (padrão: o da empresa)"},
    {"fantasia", "NOME", "nome fantasia da filial (padrão: o da empresa)"},
    {"cnpj", "CNPJ", "CNPJ da filial"},
    {"pasta", "PASTA", "pasta da instalação, com Quarvo.ini e Empresa.db (padrão %1)"},
    {"dados", "PASTA", "pasta dos dados, PATH do Quarvo.ini (padrão: \"dados\" ao lado da pasta da instalação)"},
    {"servidor", "CONEXÃO", "PostgreSQL: \"host=.. port=.. user=.. dbname=..\", sem senha (PGPASSWORD ou ~/.pgpass); "
                            "sem ele, SQLite"},
    {"parametro", "NOME=VALOR", "parâmetro da empresa para a filial (pode repetir); sim ou não: S ou N. "
                                "Os das telas deste programa:%2"},
};

// The option that may be given more than once.
constexpr const char* kParametro = "parametro";

// The installations where only a company whose folder is named MATRIZ includes and alters
// products; the set-up's first company is the head office there.
bool exigeMatriz(int fatModNf)
{
    return instalacao::EhUmaDe(fatModNf, {instalacao::Instalacao51, instalacao::Instalacao124});
}

} // namespace

QString usoCriaInstalacao(const QString& installDir)
{
    QString s = QStringLiteral("Uso: pcp %1 --empresa \"NOME\" --instalacao CÓDIGO [opções]\n").arg(QLatin1String(kOpcaoCriaInstalacao));
    for (const Opcao& o : kOpcoes) {
        QString texto = QString::fromUtf8(o.texto);
        texto.replace(QStringLiteral("%1"), QDir::toNativeSeparators(installDir));
        if (texto.contains(QLatin1String("%2"))) {
            QString telas;
            for (const ParametroSuiteDef& d : parametrosDasTelas())
                telas += QStringLiteral("\n        %1: %2").arg(QString::fromUtf8(d.nome), QString::fromUtf8(d.padrao));
            texto.replace(QStringLiteral("%2"), telas);
        }
        s += QStringLiteral("  --%1 %2\n      %3\n").arg(QLatin1String(o.nome), QString::fromUtf8(o.valor), texto);
    }
    return s;
}

namespace {

QString uso(const QString& installDir) { return usoCriaInstalacao(installDir); }

bool conhecida(const QString& nome)
{
    for (const Opcao& o : kOpcoes)
        if (nome == QLatin1String(o.nome)) return true;
    return false;
}

// The settings as typed; a refusal says why.
class Leitura {
public:
    explicit Leitura(const QStringList& args)
    {
        for (int i = 0; i < args.size() && erro.isEmpty(); ++i) {
            const QString& a = args[i];
            if (a == u"--ajuda" || a == u"-h" || a == u"--help") {
                ajuda = true;
                continue;
            }
            if (!a.startsWith(u"--")) {
                erro = QStringLiteral("Argumento inesperado: %1").arg(a);
                break;
            }
            QString nome = a.mid(2), valor;
            const qsizetype eq = nome.indexOf(u'=');
            if (eq >= 0) {
                valor = nome.mid(eq + 1);
                nome.truncate(eq);
            } else if (i + 1 < args.size()) {
                valor = args[++i];
            } else {
                erro = QStringLiteral("Falta o valor de --%1").arg(nome);
                break;
            }
            if (!conhecida(nome)) erro = QStringLiteral("Opção desconhecida: --%1").arg(nome);
            else if (nome == QLatin1String(kParametro)) parametros << valor.trimmed();
            else if (valores_.contains(nome)) erro = QStringLiteral("--%1 informado duas vezes").arg(nome);
            else valores_.insert(nome, valor.trimmed());
        }
    }

    QString texto(const char* nome, const QString& padrao = {}) const { return valores_.value(QLatin1String(nome), padrao); }
    bool tem(const char* nome) const { return valores_.contains(QLatin1String(nome)); }

    // A text that must fit its column.
    QString campo(const char* nome, const pcp::db::TableDef& t, const char* coluna, const QString& padrao = {})
    {
        const QString v = texto(nome, padrao);
        const auto* f = t.field(QLatin1String(coluna));
        if (erro.isEmpty() && f && f->size > 0 && v.size() > f->size)
            erro = QStringLiteral("--%1 \"%2\" passa de %3 caracteres").arg(QLatin1String(nome), v).arg(f->size);
        return v;
    }
    int numero(const char* nome, int minimo, int maximo, int padrao)
    {
        if (!tem(nome)) return padrao;
        bool ok = false;
        const int n = texto(nome).toInt(&ok);
        if (!ok || n < minimo || n > maximo) {
            if (erro.isEmpty())
                erro = QStringLiteral("--%1: \"%2\" não é um número de %3 a %4").arg(QLatin1String(nome), texto(nome)).arg(minimo).arg(maximo);
            return padrao;
        }
        return n;
    }
    void exige(const char* nome, const QString& como)
    {
        if (erro.isEmpty() && texto(nome).isEmpty()) erro = QStringLiteral("Informe %1: --%2").arg(como, QLatin1String(nome));
    }

    QString erro;
    bool ajuda = false;
    QStringList parametros;   // each --parametro as typed

private:
    QHash<QString, QString> valores_;
};

// A company parameter as the set-up writes it.
struct ParametroDado {
    QString nome;
    char tipo = 'B';
    bool sim = false;
    QString texto;
};

const ParametroSuiteDef* parametroConhecido(const QString& nome)
{
    for (const auto* lista : {&parametrosDasTelas(), &parametrosSuite()})
        for (const ParametroSuiteDef& d : *lista)
            if (nome == QString::fromUtf8(d.nome)) return &d;
    return nullptr;
}

// "NOME=VALOR" of a parameter this program knows; a refusal says why.
std::optional<ParametroDado> leParametro(const QString& dado, const QList<ParametroDado>& anteriores, QString& erro)
{
    const qsizetype eq = dado.indexOf(u'=');
    const QString nome = dado.left(eq).trimmed(), valor = eq < 0 ? QString() : dado.mid(eq + 1).trimmed();
    if (eq <= 0) {
        erro = QStringLiteral("--parametro \"%1\": informe NOME=VALOR").arg(dado);
        return std::nullopt;
    }
    const ParametroSuiteDef* d = parametroConhecido(nome);
    if (!d) {
        erro = QStringLiteral("--parametro: o parâmetro \"%1\" não é conhecido por este programa").arg(nome);
        return std::nullopt;
    }
    for (const ParametroDado& a : anteriores)
        if (a.nome == nome) {
            erro = QStringLiteral("--parametro %1 informado duas vezes").arg(nome);
            return std::nullopt;
        }
    ParametroDado p;
    p.nome = nome;
    p.tipo = d->tipo;
    if (d->tipo == 'B') {
        const QString v = valor.toUpper();
        if (v == u"S" || v == u"SIM" || v == u"TRUE" || v == u"1") p.sim = true;
        else if (v == u"N" || v == u"NAO" || v == u"NÃO" || v == u"FALSE" || v == u"0") p.sim = false;
        else {
            erro = QStringLiteral("--parametro %1: \"%2\" não é S nem N").arg(nome, valor);
            return std::nullopt;
        }
    } else if (d->tipo == 'A' && !Currency::fromText(valor)) {
        erro = QStringLiteral("--parametro %1: \"%2\" não é um valor").arg(nome, valor);
        return std::nullopt;
    } else if (valor.size() > 255) {
        erro = QStringLiteral("--parametro %1: o valor passa de 255 caracteres").arg(nome);
        return std::nullopt;
    }
    p.texto = valor;
    return p;
}

// The given parameters of the first branch, in the company's transaction; each takes the next
// free number, and the one the program writes itself keeps its own.
void gravaParametros(pcp::db::Database& db, int filial, const QList<ParametroDado>& parametros)
{
    constexpr int kObsItensPedido = 46;
    int codigo = 0;
    for (const ParametroDado& p : parametros) {
        int n = kObsItensPedido;
        if (p.nome != u"TransportaObsItensPedidoParaNf") {
            if (++codigo == kObsItensPedido) ++codigo;
            n = codigo;
        }
        db.exec(QStringLiteral("INSERT INTO ParametrosEmpresa (Filial, CodParametro, DescParametro, NomeParametro, ValorStr, "
                               "ValorNumerico, ValorBoolean) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                {filial, n, p.nome, p.nome, p.tipo == 'B' ? QVariant() : QVariant(p.texto),
                 db.toStorage(pcp::db::FieldKind::Boolean, p.sim)});
    }
}

QString absoluta(const QString& pasta)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(pasta)).absoluteFilePath());
}

} // namespace

int criaInstalacao(const QString& installDir, const QStringList& args, QTextStream& out, QTextStream& err)
{
    Leitura l(args);
    if (l.ajuda && l.erro.isEmpty()) {
        out << uso(installDir);
        return 0;
    }
    l.exige("empresa", QStringLiteral("o nome da empresa"));
    l.exige("instalacao", QStringLiteral("o código de instalação da filial"));

    data::NovaEmpresa e;
    e.nome = l.campo("empresa", data::EMPRESA(), "Nome");
    e.codigo = l.numero("codigo", 1, 32767, 1);
    data::NovaFilial f;
    f.fatModNf = l.numero("instalacao", 0, 32767, 0);
    const QString pastaPadrao = exigeMatriz(f.fatModNf) ? QStringLiteral("MATRIZ")
                                                        : QStringLiteral("EMPRESA%1").arg(e.codigo, 2, 10, QLatin1Char('0'));
    e.diretorio = l.campo("diretorio", data::EMPRESA(), "Diretorio", pastaPadrao);
    if (l.erro.isEmpty() && !pcp::db::isSafeIdentifier(e.diretorio))
        l.erro = QStringLiteral("--diretorio \"%1\" não serve de pasta de empresa: letras sem acento, algarismos e _, "
                                "começando por letra")
                     .arg(e.diretorio);
    f.filial = l.numero("filial", 1, 9999, 1);
    f.nome = l.campo("nome-filial", data::FILIAL(), "NOME", e.nome);
    f.fantasia = l.campo("fantasia", data::FILIAL(), "Fantasia1", e.nome);
    f.cgc = l.campo("cnpj", data::FILIAL(), "CGC");
    e.filiais << f;

    data::AliasConfig cfg;
    const QString install = absoluta(l.texto("pasta", installDir));
    cfg.root = absoluta(l.texto("dados", QDir(install).filePath(QStringLiteral("../dados"))));
    cfg.conninfo = l.texto("servidor");
    cfg.engine = cfg.conninfo.isEmpty() ? pcp::db::Engine::SQLite : pcp::db::Engine::PostgreSQL;
    if (l.erro.isEmpty() && l.tem("servidor") && cfg.conninfo.isEmpty()) l.erro = QStringLiteral("--servidor sem conexão");
    for (const QString& p : cfg.conninfo.split(u' ', Qt::SkipEmptyParts))
        if (l.erro.isEmpty() && p.startsWith(QLatin1String("password="), Qt::CaseInsensitive))
            l.erro = QStringLiteral("A senha não vai na linha de comando: use PGPASSWORD ou ~/.pgpass.");
    QList<ParametroDado> parametros;
    for (const QString& p : l.parametros) {
        if (!l.erro.isEmpty()) break;
        if (auto d = leParametro(p, parametros, l.erro)) parametros << *d;
    }
    if (!l.erro.isEmpty()) {
        err << l.erro << "\n\n" << uso(installDir);
        return 2;
    }

    try {
        // a set-up killed once both files were in place: its end first
        data::terminaInstalacao(install, cfg, {e.diretorio});
        QStringList ja = data::dadosExistentes(install, cfg, {e});
        if (!ja.isEmpty()) {
            const QStringList outras = data::inacabadasAlemDe(install, cfg, {e.diretorio});
            err << QStringLiteral("Nada foi criado: ") << (ja + outras).join(QStringLiteral("; ")) << '\n';
            return 2;
        }
    } catch (const pcp::db::DbError& x) {
        err << QStringLiteral("Nada foi criado: %1\n").arg(x.message());
        return 2;
    }
    try {
        data::ComoCriar como;
        como.preenche = [&](pcp::db::Database& db, const data::NovaEmpresa&) { gravaParametros(db, f.filial, parametros); };
        data::criaInstalacao(install, cfg, {e}, como);
    } catch (const pcp::db::DbError& x) {
        err << QStringLiteral("Não foi possível criar a instalação (nada ficou criado): %1\n").arg(x.message());
        return 1;
    }

    const bool pg = cfg.engine == pcp::db::Engine::PostgreSQL;
    out << QStringLiteral("Instalação criada em %1\n").arg(QDir::toNativeSeparators(install));
    out << QStringLiteral("  %1: PATH=%2 DRIVER=%3%4\n")
               .arg(QDir::toNativeSeparators(data::aliasConfigFile(install)), QDir::toNativeSeparators(cfg.root),
                    pg ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE"),
                    pg ? QStringLiteral(" SERVER=") + cfg.conninfo : QString());
    out << QStringLiteral("  Empresa %1 %2 (pasta %3): banco de dados %4\n")
               .arg(e.codigo).arg(e.nome, e.diretorio, data::lugarDaBase(data::companyParams(cfg, e.diretorio)));
    out << QStringLiteral("  Filial %1 %2, código de instalação %3\n").arg(f.filial).arg(f.nome).arg(f.fatModNf);
    for (const ParametroDado& p : parametros)
        out << QStringLiteral("  Parâmetro %1 = %2\n").arg(p.nome, p.tipo == 'B' ? (p.sim ? QStringLiteral("S") : QStringLiteral("N")) : p.texto);
    if (exigeMatriz(f.fatModNf) && !e.diretorio.toUpper().contains(u"MATRIZ"))
        out << QStringLiteral("  Atenção: no código de instalação %1 só a empresa cuja pasta tem MATRIZ no nome inclui e altera "
                              "produtos; a pasta %2 não tem.\n")
                   .arg(f.fatModNf)
                   .arg(e.diretorio);
    try {
        for (const QString& o : data::inacabadasAlemDe(install, cfg, {e.diretorio}))
            out << QStringLiteral("  Atenção: %1, fora desta instalação; remova-a se não for usá-la.\n").arg(o);
    } catch (const pcp::db::DbError&) {
        // what an earlier set-up left is only told of
    }
    if (QDir::cleanPath(installDir) != install)
        out << QStringLiteral("Inicie o programa com PCP_INSTALL_DIR=%1 para usar esta instalação.\n").arg(QDir::toNativeSeparators(install));
    return 0;
}

int criaInstalacaoMain(int argc, char** argv)
{
    return rodaComando(argc, argv, kOpcaoCriaInstalacao, criaInstalacao);
}

} // namespace pcp::app
