#pragma once
// The installation codes the shell treats alike: the groups its menu tables dispatch on and the
// rules of its screens that several codes share.
#include "core/Instalacoes.h"
#include <QList>

namespace pcp::app::grupos {

// The bag makers: one talão print and one generator.
inline const QList<int> Bolsas{instalacao::Zuli, instalacao::Instalacao192, instalacao::Instalacao203, instalacao::Instalacao301};
// Tolvek's generator and consumption report serve these too.
inline const QList<int> ComoTolvek{instalacao::Tolvek, instalacao::Lumitreads, instalacao::DVMorvenk};
inline const QList<int> Vesk{instalacao::Vesk198, instalacao::Vesk307};
// Velstrandor's talão print and generator.
inline const QList<int> ComoVelstrandor{instalacao::Velstrandor, instalacao::XVD};

// The code limits name inspectors, insurers and brokers instead of the usual groups.
inline bool LimitesDeSeguros(int codigo) { return codigo == instalacao::Instalacao145 || codigo == instalacao::Instalacao97; }
// The code limits name advertising agencies and wholesale customers.
inline bool LimitesDePublicidade(int codigo) { return codigo == instalacao::Instalacao132 || codigo == instalacao::Instalacao277; }

} // namespace pcp::app::grupos
