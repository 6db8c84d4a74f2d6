#pragma once
// What the screens of remessa reports, delivery programmes and order files share: the database
// and branch of a run, a double-click on a box, and the writing of an order file.
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QRadioButton;
class QWidget;
namespace pcp::db { class Database; }
namespace pcp::shipping { class ArquivoTexto; }

namespace pcp::shipping {

// The database and branch a screen was given, else the shared current branch's. False (after the
// message) when there is none.
bool ConectaFilial(db::Database*& db, int& filial);

// A captioned group of options of which one is chosen, as the old radio groups were; the
// options are named after the group and their index ("RadioGroup1_2").
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(QWidget* parent, const QString& nome, const QString& legenda, const QStringList& itens, int atual = 0);
    int itemIndex() const;
    void setItemIndex(int i);
    const QList<QRadioButton*>& opcoes() const { return opcoes_; }

private:
    QList<QRadioButton*> opcoes_;
};

// The customer chooser over the branch's customers, one choice, into `campo`.
void EscolheCliente(db::Database*& db, int& filial, QLineEdit* campo);

// Runs `acao` when the widget is double-clicked.
void AoDuploClique(QWidget* w, std::function<void()> acao);

// The order file's run: the save dialog proposing `nome` ("Cancel" ends the run), the question
// on a file that exists, "Confirma Geração?", then `escreve` on the file, which is put in place
// only when everything was written. Any failure is said, and the file of that name stays as it
// was. True when the file was written.
bool GravaArquivoPedidos(const QString& nome, const std::function<void(ArquivoTexto&)>& escreve);

} // namespace pcp::shipping
