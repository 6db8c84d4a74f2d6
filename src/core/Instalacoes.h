#pragma once
// The installation codes (the branch record's `FATMODNF`, `Run().nFatModNf`) that choose a
// screen or switch a rule, by the name of the installation; a code known by no name keeps its
// number in its name. Rules that several codes share are named predicates of the subsystem
// that applies them.

namespace pcp::instalacao {

enum Codigo : int {
    Instalacao7 = 7,
    Instalacao51 = 51,     // every saved colour copied into the stores' registers
    Instalacao62 = 62,
    Instalacao74 = 74,
    Tanquivelos = 75,
    Instalacao78 = 78,
    Instalacao81 = 81,
    Instalacao95 = 95,     // production orders from formulas
    Instalacao97 = 97,
    KLVT = 113,
    Instalacao117 = 117,
    Pelquin = 130,
    Instalacao131 = 131,   // production orders from formulas
    Instalacao132 = 132,
    Instalacao145 = 145,
    Instalacao161 = 161,
    Instalacao163 = 163,
    Instalacao164 = 164,
    Instalacao172 = 172,
    Tolvek = 168,
    Zuli = 184,            // bags
    Vanx = 185,            // soles
    Yvosk = 187,
    Instalacao192 = 192,   // bags
    Lumitreads = 196,
    Vesk198 = 198,
    Instalacao203 = 203,   // bags
    Ferun = 204,
    DVMorvenk = 209,
    Instalacao224 = 224,
    Velstrandor = 225,
    Brinor = 255,
    Instalacao277 = 277,
    Instalacao301 = 301,   // bags
    Vesk307 = 307,
    Instalacao367 = 367,
    XVD = 409,             // with Velstrandor's talões
    Instalacao424 = 424,
};

} // namespace pcp::instalacao
