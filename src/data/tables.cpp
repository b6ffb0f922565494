// The region and province tables: numbers of the data files -> names, codes.
//
// Row n of each table is entry n (1-based) of the file format's numbering;
// the texts are code page 437 ("Forl\x8D" is Forli with its grave accent).
// Each province lies in exactly one region (the 1995-2005 numbering): the
// builder and the checker refuse a record that puts it in another.
#include "data/tables.h"

namespace {

// Turns the region and province numbers held in the data files into display texts, and a province
// number into the number of its region. Two constant tables hold the data, and four lookups check
// the number against the table size before taking 1 from it to get the array index. The tables are
// linked by number: a province row carries its region's number, so provinceRegion(40) gives 8 and
// regionName(8) gives "Emilia Romagna". Nothing here changes at run time, so the lookups need no
// set-up and no order of calls.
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

// One row of ProvinceTable. The row does not hold its own number: that is only its position, so
// moving a row renumbers the province.
struct ProvinceEntry {
  const char* name;
  // Two capital letters in every row, but provinceCode gives the single character "?" for a number
  // outside the table.
  const char* code;
  // Counted from 1 like the numbers in the files, so it can be passed to regionName as it is, but
  // needs 1 taken off to index RegionTable directly.
  uint8_t region;  // the region the province lies in
};

// The rows are not grouped by region throughout: Pordenone is 93 and in region 6, far from Udine
// at 30. A region's provinces must therefore be found by the region field, not by a range of
// numbers. Sorting the rows or inserting one in the middle would give existing records the wrong
// province. A row too many does not compile, but a missing one does, leaving null texts and region
// 0 at the end.
constexpr ProvinceEntry ProvinceTable[ProvinceTableSize] = {
    {"Torino", "TO", 1},                // 1
    {"Vercelli", "VC", 1},              // 2
    {"Novara", "NO", 1},                // 3
    {"Cuneo", "CN", 1},                 // 4
    {"Asti", "AT", 1},                  // 5
    {"Alessandria", "AL", 1},           // 6
    {"Aosta", "AO", 2},                 // 7
    {"Imperia", "IM", 7},               // 8
    {"Savona", "SV", 7},                // 9
    {"Genova", "GE", 7},                // 10
    {"La Spezia", "SP", 7},             // 11
    {"Varese", "VA", 3},                // 12
    {"Como", "CO", 3},                  // 13
    {"Sondrio", "SO", 3},               // 14
    {"Milano", "MI", 3},                // 15
    {"Bergamo", "BG", 3},               // 16
    {"Brescia", "BS", 3},               // 17
    {"Pavia", "PV", 3},                 // 18
    {"Cremona", "CR", 3},               // 19
    {"Mantova", "MN", 3},               // 20
    {"Bolzano", "BZ", 4},               // 21
    {"Trento", "TN", 4},                // 22
    {"Verona", "VR", 5},                // 23
    {"Vicenza", "VI", 5},               // 24
    {"Belluno", "BL", 5},               // 25
    {"Treviso", "TV", 5},               // 26
    {"Venezia", "VE", 5},               // 27
    {"Padova", "PD", 5},                // 28
    {"Rovigo", "RO", 5},                // 29
    {"Udine", "UD", 6},                 // 30
    {"Gorizia", "GO", 6},               // 31
    {"Trieste", "TS", 6},               // 32
    {"Piacenza", "PC", 8},              // 33
    {"Parma", "PR", 8},                 // 34
    {"Reggio Emilia", "RE", 8},         // 35
    {"Modena", "MO", 8},                // 36
    {"Bologna", "BO", 8},               // 37
    {"Ferrara", "FE", 8},               // 38
    {"Ravenna", "RA", 8},               // 39
    {"Forl\x8D", "FO", 8},              // 40
    {"Pesaro", "PS", 11},               // 41
    {"Ancona", "AN", 11},               // 42
    {"Macerata", "MC", 11},             // 43
    {"Ascoli Piceno", "AP", 11},        // 44
    {"Massa Carrara", "MS", 9},         // 45
    {"Lucca", "LU", 9},                 // 46
    {"Pistoia", "PT", 9},               // 47
    {"Firenze", "FI", 9},               // 48
    {"Livorno", "LI", 9},               // 49
    {"Pisa", "PI", 9},                  // 50
    {"Arezzo", "AR", 9},                // 51
    {"Siena", "SI", 9},                 // 52
    {"Grosseto", "GR", 9},              // 53
    {"Perugia", "PG", 10},              // 54
    {"Terni", "TR", 10},                // 55
    {"Viterbo", "VT", 12},              // 56
    {"Rieti", "RI", 12},                // 57
    {"Roma", "RM", 12},                 // 58
    {"Latina", "LT", 12},               // 59
    {"Frosinone", "FR", 12},            // 60
    {"Caserta", "CE", 15},              // 61
    {"Benevento", "BN", 15},            // 62
    {"Napoli", "NA", 15},               // 63
    {"Avellino", "AV", 15},             // 64
    {"Salerno", "SA", 15},              // 65
    {"L'Aquila", "AQ", 13},             // 66
    {"Teramo", "TE", 13},               // 67
    {"Pescara", "PE", 13},              // 68
    {"Chieti", "CH", 13},               // 69
    {"Campobasso", "CB", 14},           // 70
    {"Foggia", "FG", 16},               // 71
    {"Bari", "BA", 16},                 // 72
    {"Taranto", "TA", 16},              // 73
    {"Brindisi", "BR", 16},             // 74
    {"Lecce", "LE", 16},                // 75
    {"Potenza", "PZ", 17},              // 76
    {"Matera", "MT", 17},               // 77
    {"Cosenza", "CS", 18},              // 78
    {"Catanzaro", "CZ", 18},            // 79
    {"Reggio Calabria", "RC", 18},      // 80
    {"Trapani", "TP", 19},              // 81
    {"Palermo", "PA", 19},              // 82
    {"Messina", "ME", 19},              // 83
    {"Agrigento", "AG", 19},            // 84
    {"Caltanissetta", "CL", 19},        // 85
    {"Enna", "EN", 19},                 // 86
    {"Catania", "CT", 19},              // 87
    {"Ragusa", "RG", 19},               // 88
    {"Siracusa", "SR", 19},             // 89
    {"Sassari", "SS", 20},              // 90
    {"Nuoro", "NU", 20},                // 91
    {"Cagliari", "CA", 20},             // 92
    {"Pordenone", "PN", 6},             // 93
    {"Isernia", "IS", 14},              // 94
    {"Oristano", "OR", 20},             // 95
    {"Biella", "BI", 1},                // 96
    {"Lecco", "LC", 3},                 // 97
    {"Lodi", "LO", 3},                  // 98
    {"Rimini", "RN", 8},                // 99
    {"Prato", "PO", 9},                 // 100
    {"Crotone", "KR", 18},              // 101
    {"Vibo Valentia", "VV", 18},        // 102
    {"Verbano-Cusio-Ossola", "VB", 1},  // 103
};

// Shared by the three lookups that return text; provinceRegion reports the same case as 0.
constexpr const char* OutsideTable = "?";  // damaged data shows this, never stray bytes

}  // namespace

Text regionName(uint8_t r) {
  // Both ends need the test: 0 fits in the parameter and would read index -1, and 21 would read
  // one past the last region.
  if (r < 1 || r > RegionTableSize) return OutsideTable;
  return RegionTable[r - 1];
}

Text provinceName(uint8_t p) {
  if (p < 1 || p > ProvinceTableSize) return OutsideTable;
  // Province 103 reads index 102, "Verbano-Cusio-Ossola"; 104 has already been answered with "?".
  return ProvinceTable[p - 1].name;
}

uint8_t provinceRegion(uint8_t p) {
  // 0 is no region's number, so it cannot be mistaken for a result, and regionName(0) in turn
  // gives "?".
  if (p < 1 || p > ProvinceTableSize) return 0;
  return ProvinceTable[p - 1].region;
}

Text provinceCode(uint8_t p) {
  if (p < 1 || p > ProvinceTableSize) return OutsideTable;
  // The code comes from the same row as the name, so both agree for one number: 40 gives "FO"
  // here.
  return ProvinceTable[p - 1].code;
}
