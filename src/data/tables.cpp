// The region and province tables: numbers of the data files -> names, codes.
//
// Row n of each table is entry n (1-based) of the file format's numbering;
// the texts are code page 437 ("Forl\x8D" is Forli with its grave accent).
#include "data/tables.h"

namespace {

constexpr const char* RegionTable[RegionTableSize] = {
    "Piemonte",               // 1
    "Valle d'Aosta",          // 2
    "Lombardia",              // 3
    "Trentino Alto Adige",    // 4
    "Veneto",                 // 5
    "Friuli Venezia Giulia",  // 6
    "Liguria",                // 7
    "Emilia Romagna",         // 8
    "Toscana",                // 9
    "Umbria",                 // 10
    "Marche",                 // 11
    "Lazio",                  // 12
    "Abruzzi",                // 13
    "Molise",                 // 14
    "Campania",               // 15
    "Puglia",                 // 16
    "Basilicata",             // 17
    "Calabria",               // 18
    "Sicilia",                // 19
    "Sardegna",               // 20
};

struct ProvinceEntry {
  const char* name;
  const char* code;
};

constexpr ProvinceEntry ProvinceTable[ProvinceTableSize] = {
    {"Torino", "TO"},                // 1
    {"Vercelli", "VC"},              // 2
    {"Novara", "NO"},                // 3
    {"Cuneo", "CN"},                 // 4
    {"Asti", "AT"},                  // 5
    {"Alessandria", "AL"},           // 6
    {"Aosta", "AO"},                 // 7
    {"Imperia", "IM"},               // 8
    {"Savona", "SV"},                // 9
    {"Genova", "GE"},                // 10
    {"La Spezia", "SP"},             // 11
    {"Varese", "VA"},                // 12
    {"Como", "CO"},                  // 13
    {"Sondrio", "SO"},               // 14
    {"Milano", "MI"},                // 15
    {"Bergamo", "BG"},               // 16
    {"Brescia", "BS"},               // 17
    {"Pavia", "PV"},                 // 18
    {"Cremona", "CR"},               // 19
    {"Mantova", "MN"},               // 20
    {"Bolzano", "BZ"},               // 21
    {"Trento", "TN"},                // 22
    {"Verona", "VR"},                // 23
    {"Vicenza", "VI"},               // 24
    {"Belluno", "BL"},               // 25
    {"Treviso", "TV"},               // 26
    {"Venezia", "VE"},               // 27
    {"Padova", "PD"},                // 28
    {"Rovigo", "RO"},                // 29
    {"Udine", "UD"},                 // 30
    {"Gorizia", "GO"},               // 31
    {"Trieste", "TS"},               // 32
    {"Piacenza", "PC"},              // 33
    {"Parma", "PR"},                 // 34
    {"Reggio Emilia", "RE"},         // 35
    {"Modena", "MO"},                // 36
    {"Bologna", "BO"},               // 37
    {"Ferrara", "FE"},               // 38
    {"Ravenna", "RA"},               // 39
    {"Forl\x8D", "FO"},              // 40
    {"Pesaro", "PS"},                // 41
    {"Ancona", "AN"},                // 42
    {"Macerata", "MC"},              // 43
    {"Ascoli Piceno", "AP"},         // 44
    {"Massa Carrara", "MS"},         // 45
    {"Lucca", "LU"},                 // 46
    {"Pistoia", "PT"},               // 47
    {"Firenze", "FI"},               // 48
    {"Livorno", "LI"},               // 49
    {"Pisa", "PI"},                  // 50
    {"Arezzo", "AR"},                // 51
    {"Siena", "SI"},                 // 52
    {"Grosseto", "GR"},              // 53
    {"Perugia", "PG"},               // 54
    {"Terni", "TR"},                 // 55
    {"Viterbo", "VT"},               // 56
    {"Rieti", "RI"},                 // 57
    {"Roma", "RM"},                  // 58
    {"Latina", "LT"},                // 59
    {"Frosinone", "FR"},             // 60
    {"Caserta", "CE"},               // 61
    {"Benevento", "BN"},             // 62
    {"Napoli", "NA"},                // 63
    {"Avellino", "AV"},              // 64
    {"Salerno", "SA"},               // 65
    {"L'Aquila", "AQ"},              // 66
    {"Teramo", "TE"},                // 67
    {"Pescara", "PE"},               // 68
    {"Chieti", "CH"},                // 69
    {"Campobasso", "CB"},            // 70
    {"Foggia", "FG"},                // 71
    {"Bari", "BA"},                  // 72
    {"Taranto", "TA"},               // 73
    {"Brindisi", "BR"},              // 74
    {"Lecce", "LE"},                 // 75
    {"Potenza", "PZ"},               // 76
    {"Matera", "MT"},                // 77
    {"Cosenza", "CS"},               // 78
    {"Catanzaro", "CZ"},             // 79
    {"Reggio Calabria", "RC"},       // 80
    {"Trapani", "TP"},               // 81
    {"Palermo", "PA"},               // 82
    {"Messina", "ME"},               // 83
    {"Agrigento", "AG"},             // 84
    {"Caltanissetta", "CL"},         // 85
    {"Enna", "EN"},                  // 86
    {"Catania", "CT"},               // 87
    {"Ragusa", "RG"},                // 88
    {"Siracusa", "SR"},              // 89
    {"Sassari", "SS"},               // 90
    {"Nuoro", "NU"},                 // 91
    {"Cagliari", "CA"},              // 92
    {"Pordenone", "PN"},             // 93
    {"Isernia", "IS"},               // 94
    {"Oristano", "OR"},              // 95
    {"Biella", "BI"},                // 96
    {"Lecco", "LC"},                 // 97
    {"Lodi", "LO"},                  // 98
    {"Rimini", "RN"},                // 99
    {"Prato", "PO"},                 // 100
    {"Crotone", "KR"},               // 101
    {"Vibo Valentia", "VV"},         // 102
    {"Verbano-Cusio-Ossola", "VB"},  // 103
};

constexpr const char* OutsideTable = "?";  // damaged data shows this, never stray bytes

}  // namespace

Text regionName(uint8_t r) {
  if (r < 1 || r > RegionTableSize) return OutsideTable;
  return RegionTable[r - 1];
}

Text provinceName(uint8_t p) {
  if (p < 1 || p > ProvinceTableSize) return OutsideTable;
  return ProvinceTable[p - 1].name;
}

Text provinceCode(uint8_t p) {
  if (p < 1 || p > ProvinceTableSize) return OutsideTable;
  return ProvinceTable[p - 1].code;
}
