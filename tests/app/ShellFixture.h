#pragma once
// A throwaway installation for the shell's tests: install, program and data folders in a
// temporary folder, companies and branches as each test needs them.
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include "platform/gui/Form.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace shelltest {

struct Company {
    int codigo;
    QString nome;
    QString diretorio;
    double grupo = 1;
    int loja = 0;
    // branches: code, installation code, name
    QList<std::tuple<int, int, QString>> filiais = {{1, 168, QStringLiteral("FILIAL UM")}};
};

class Installation {
public:
    Installation()
    {
        install = dir.filePath(QStringLiteral("install"));
        program = dir.filePath(QStringLiteral("program"));
        root = dir.filePath(QStringLiteral("dados"));
        pcp::SetInstallDir(install);
        pcp::SetProgramDir(program);
        pcp::EnsureDir(program);
        pcp::data::AliasConfig c;
        c.root = root;
        pcp::data::writeAliasConfig(install, c);
    }
    ~Installation()
    {
        pcp::data::Alias::Quarvo().close();
        pcp::SetInstallDir({});
        pcp::SetProgramDir({});
    }

    void add(const Company& c)
    {
        pcp::data::Instalacao inst(install);
        pcp::db::Database& idb = inst.exists() ? inst.open() : inst.create();
        idb.exec(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nome, Diretorio, Grupo, Loja, MultiEmpresas, ClienteUnico, "
                                "ProdutoUnico) VALUES (?, ?, ?, ?, ?, 1, 0, 1)"),
                 {c.codigo, c.nome, c.diretorio, c.grupo, c.loja});
        auto db = company(c.diretorio);
        for (const auto& [filial, fatModNf, nome] : c.filiais)
            db->exec(QStringLiteral("INSERT INTO FILIAL (Filial, FATMODNF, NOME, Fantasia1, TermServ) VALUES (?, ?, ?, ?, ?)"),
                     {filial, fatModNf, nome, QStringLiteral("F") + nome, db->toStorage(pcp::db::FieldKind::Boolean, true)});
    }

    // A company's database, opened on its own (made by the installation's set-up when missing).
    std::unique_ptr<pcp::db::Database> company(const QString& diretorio)
    {
        pcp::db::ConnectionParams p;
        p.file = pcp::data::companyDatabaseFile(QDir(root).filePath(diretorio));
        return pcp::data::criaBaseEmpresa(p);
    }

    void lastCompany(const QString& nome)
    {
        pcp::GravaIni(nome, QStringLiteral("BaseDadosUltLogin"), QStringLiteral("Base"), program, QStringLiteral("Login.ini"));
    }

    QTemporaryDir dir;
    QString install, program, root;
};

// Runs `step` once, just after the form is next shown (inside its modal loop when it is modal).
inline void onceShown(pcp::gui::Form* f, std::function<void()> step)
{
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(f, &pcp::gui::Form::shown, f, [conn, step] {
        QObject::disconnect(*conn);
        QTimer::singleShot(0, step);
    });
}

} // namespace shelltest
