#pragma once
// The installation codes (the branch record's `FATMODNF`, `Run().nFatModNf`) that choose a
// screen or switch a rule, by the name of the installation; a code known by no name keeps its
// number in its name. Rules that several codes share are named predicates of the subsystem
// that applies them.

#include <initializer_list>

namespace pcp::instalacao {

enum Codigo : int {
    Instalacao7 = 7,
    Instalacao8 = 8,
    Instalacao47 = 47,
    Instalacao51 = 51,     // every saved colour copied into the stores' registers
    Instalacao53 = 53,
    Instalacao62 = 62,
    Instalacao65 = 65,
    Instalacao73 = 73,
    Instalacao74 = 74,
    Tanquivelos = 75,
    Instalacao78 = 78,
    Instalacao81 = 81,
    Instalacao83 = 83,
    Instalacao86 = 86,
    Instalacao90 = 90,
    Instalacao95 = 95,     // production orders from formulas
    Instalacao97 = 97,
    Instalacao102 = 102,
    Instalacao111 = 111,
    KLVT = 113,
    Instalacao114 = 114,
    Instalacao117 = 117,
    Instalacao121 = 121,
    Instalacao123 = 123,
    Instalacao124 = 124,
    Pelquin = 130,
    Instalacao131 = 131,   // production orders from formulas
    Instalacao132 = 132,
    Instalacao135 = 135,
    Instalacao145 = 145,
    Instalacao148 = 148,
    Instalacao150 = 150,
    Instalacao160 = 160,
    Instalacao161 = 161,
    Instalacao163 = 163,
    Instalacao164 = 164,
    Tolvek = 168,
    Instalacao170 = 170,
    Instalacao171 = 171,
    Instalacao172 = 172,
    Instalacao176 = 176,
    Instalacao177 = 177,
    Zuli = 184,            // bags
    Vanx = 185,            // soles
    Yvosk = 187,
    Instalacao191 = 191,
    Instalacao192 = 192,   // bags
    Instalacao193 = 193,
    Lumitreads = 196,
    Vesk198 = 198,
    Instalacao202 = 202,
    Instalacao203 = 203,   // bags
    Ferun = 204,
    Instalacao207 = 207,
    DVMorvenk = 209,
    Instalacao213 = 213,
    Instalacao221 = 221,
    Instalacao224 = 224,
    Velstrandor = 225,
    Instalacao239 = 239,
    Instalacao241 = 241,
    Brinor = 255,
    Instalacao277 = 277,
    Instalacao301 = 301,   // bags
    Instalacao304 = 304,
    Instalacao329 = 329,
    Vesk307 = 307,
    Instalacao316 = 316,
    Instalacao367 = 367,
    XVD = 409,             // with Velstrandor's talões
    Instalacao418 = 418,
    Instalacao424 = 424,
    Instalacao438 = 438,
};

// Whether the installation is one of the codes a rule names.
constexpr bool EhUmaDe(int fatModNf, std::initializer_list<int> codigos)
{
    for (int c : codigos)
        if (c == fatModNf) return true;
    return false;
}

} // namespace pcp::instalacao
