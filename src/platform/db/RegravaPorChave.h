#pragma once
// The stored rows of a batch's part of one table brought to the rows the batch computed, touching
// only what differs: the caller reads the stored rows back and compares them with the new ones;
// a key whose row is no longer wanted is deleted, a changed row is written over its stored one in
// place (no insert meets the key of a row just deleted), a new key is inserted. A changed row
// goes as an update of its key's row (regravador), a new one as an insert that updates the row
// of a key already there (escritor): a key stored or deleted meanwhile by another session is
// written all the same. A rerun over unchanged data writes nothing.
#include "platform/db/ChavesInteiras.h"
#include "platform/db/Database.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>
#include <memory>

namespace pcp::db {

class BulkInserter;

class RegravaPorChave {
public:
    // Rows have every field of the declaration, in its order. A stored row to delete is named by
    // the whole-number key columns `chave`; `fixo` is the condition on the rest of the key, its
    // placeholders taking `fixoBinds`.
    RegravaPorChave(const TableDef& def, const QString& fixo, const QVariantList& fixoBinds, const QStringList& chave);

    // The stored rows read back: every field with the prefix "o.", and the kinds to read them by
    // (numbers outside the key as doubles, so a stored fraction or text never passes for the
    // whole number the batch writes).
    const QString& colunas() const { return colunas_; }
    const QList<FieldKind>& kinds() const { return kinds_; }
    // The stored row, read by kinds(), is the new one.
    bool mesmaLinha(const QVariantList& lida, const QVariantList& nova) const;
    // The same for one field `campo` of a stored row, against the value the batch writes there
    // (a number, a text, NULL), without boxing it.
    bool mesmoInteiro(int campo, const QVariant& lido, qint64 novo) const
    {
        // a long compare meets mostly numbers read as they were asked for
        if (numeros_[campo] && lido.typeId() == QMetaType::Double) return *static_cast<const double*>(lido.constData()) == double(novo);
        if (numeros_[campo] && lido.typeId() == QMetaType::Int) return double(*static_cast<const int*>(lido.constData())) == double(novo);
        return mesmoInteiroLido(campo, lido, novo);
    }
    bool mesmoNumero(int campo, const QVariant& lido, double novo) const;
    bool mesmoTexto(int campo, const QVariant& lido, const QString& novo) const
    {
        if (textos_[campo] && lido.typeId() == QMetaType::QString) return *static_cast<const QString*>(lido.constData()) == novo;
        return mesmoTextoLido(campo, lido, novo);
    }

    // A new row given value by value, every field in the declaration's order (inteiro, real,
    // texto, nulo, as the writer would take them): compared with the stored row `lido`, or
    // written by the writer.
    struct Compara {
        const RegravaPorChave& regrava;
        const QVariantList& lido;
        int i = 0;
        bool igual = true;
        void inteiro(qint64 v) { igual = igual && regrava.mesmoInteiro(i, lido[i], v); ++i; }
        void real(double v) { igual = igual && regrava.mesmoNumero(i, lido[i], v); ++i; }
        void texto(const QString& v) { igual = igual && regrava.mesmoTexto(i, lido[i], v); ++i; }
        void nulo() { igual = igual && lido[i].isNull(); ++i; }
    };
    struct Escreve {
        BulkInserter& w;
        void inteiro(qint64 v);
        void real(double v);
        void texto(const QString& v);
        void nulo();
    };

    void apaga(std::initializer_list<int> chave) { apagar_.add(chave); }
    // Deletes the rows named by apaga in one statement, inside the caller's transaction; how many.
    qsizetype apagaLinhas(Database& db);
    // The writer of the changed and the new rows (every field, in order), inside the caller's
    // transaction: a row takes the place of its key's stored one, or is inserted.
    std::unique_ptr<BulkInserter> escritor(Database& db) const;
    // The same for rows whose stored rows were read and differ: each written over its stored row
    // by key (a key deleted since is inserted).
    std::unique_ptr<BulkInserter> regravador(Database& db) const;

private:
    QStringList foraDaChave() const;
    bool mesmoInteiroLido(int campo, const QVariant& lido, qint64 novo) const;
    bool mesmoTextoLido(int campo, const QVariant& lido, const QString& novo) const;

    const TableDef& def_;
    QString fixo_;
    QVariantList fixoBinds_;
    QStringList chave_;
    QString colunas_;
    QList<FieldKind> kinds_;
    QList<bool> numeros_, textos_;   // each field's declared kind is a number, a text
    ChavesInteiras apagar_;
};

} // namespace pcp::db
