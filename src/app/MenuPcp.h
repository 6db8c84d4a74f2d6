#pragma once
// The main menu bar "Planejamento e Controle da Produção": a thin window at the top-left corner
// from which every task of the module opens without blocking. Several items choose their
// screen by the branch's installation code; the choice is one table (dispatchTable()).
#include "platform/gui/Form.h"
#include <QHash>
#include <functional>

class QAction;
class QMenuBar;

namespace pcp::app {

// One item of the menu bar.
struct MenuItemDef {
    QString menu;       // "Cadastros"
    QString caption;    // "Aplicações"; empty for a separator
    QString name;       // the action's object name
    QString screen;     // class of its screen; "*" chosen by installation code; empty: no screen
};

// A row of the installation-code choice: the codes (empty: every other code) and the screen
// (empty: the item does nothing for those codes). The first matching row counts.
struct DispatchRow {
    QString item;
    QList<int> codes;
    QString screen;
};

class TMenuPcp : public pcp::gui::Form {
    Q_OBJECT
public:
    explicit TMenuPcp(QWidget* parent = nullptr);
    ~TMenuPcp() override;

    static const QList<MenuItemDef>& items();
    static const QList<DispatchRow>& dispatchTable();
    // The screen an item opens for an installation code ("" for none).
    static QString screenFor(const QString& itemName, int fatModNf);

    // Chooses an item as the user does.
    void choose(const QString& itemName);
    QAction* action(const QString& itemName) const;
    // Item states for the current installation code (each show): the three items shown for
    // some codes only, and the items whose screen is not built yet disabled.
    void updateItems();
    QMenuBar* menuBar() const { return bar_; }
    // "Encerrar": asks once when screens hold open edits, naming them; then every window closes
    // by its own close step and the program ends (encerrar()).
    void encerraPrograma();
    // What "Encerrar" does once the screens are closed; the program's end by default (tests
    // replace it).
    static std::function<void()>& encerrar();

Q_SIGNALS:
    // Emitted once when the menu bar is left with "Sair" or closed.
    void left();

protected:
    void formShow() override;
    void formClose() override;

private:
    void formShowImpl();
    void chooseImpl(const QString& itemName);
    QMenuBar* bar_ = nullptr;
    QHash<QString, QAction*> actions_;
};

// The menu bar created at start-up and again by the branch choice (nullptr while freed).
extern TMenuPcp* MenuPcp;

// The company and branch choices shown, which the ends of the program leave to the shell.
QList<const QWidget*> janelasDeEscolha();

// Prepares the product register for the menu: its list tab visible and active, the six
// editing tabs hidden.
void prepararCadProduto(QWidget* screen);

} // namespace pcp::app
