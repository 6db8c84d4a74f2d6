#pragma once
// The product register's control rules that are not prices, by installation: captions, lengths,
// controls shown or enabled, where the focus goes when a control is left, the passwords asked
// when one is entered and the brand taken from the class. One table each; the screen finds the
// controls by object name, so a rule of a control the screen lacks does nothing.
#include <QList>
#include <QString>
#include <optional>

namespace pcp::products {

// What the rules read of the run.
struct ContextoTela {
    int fatModNf = 0;
    int loja = 0;
    QString nivelUsuario;
    QString nomeFilial;
};
ContextoTela ContextoTelaDaExecucao();

// One change of a control (and of the label that captions it).
struct AjusteControle {
    QString controle;                 // object name
    std::optional<QString> rotulo;    // the caption's new text
    std::optional<bool> visivel;      // the control with its caption
    std::optional<bool> habilitado;
    int tamanhoMaximo = 0;            // characters; 0 keeps the field's size
};
// The changes of the installation, in the order they apply.
QList<AjusteControle> AjustesControles(const ContextoTela& c);

// The control that gets the focus when `controle` is left forward; empty: the next one.
QString FocoAoSair(const QString& controle, const ContextoTela& c);

// A password asked when a control is entered.
struct SenhaControle {
    enum Liberacao {
        Nada,          // granted: nothing changes
        TrocaEdicao,   // granted: a second, writable box of the field takes the focus
        Escrita,       // granted: the box is writable until it is left; otherwise read only
    };
    int senha = 0;
    Liberacao liberacao = Nada;
    QString recusada;   // the control that gets the focus when refused (empty: it stays)
};
// `modo` is the screen's mode letter ('I', 'A', 'C'; ' ' browsing).
std::optional<SenhaControle> SenhaAoEntrar(const QString& controle, QChar modo, const ContextoTela& c);

// Installations whose brand is the class description of level 5 when Nivel 5 or the ANP
// look-up is left.
bool MarcaDaClasse(int fatModNf);

} // namespace pcp::products
