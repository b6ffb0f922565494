// The message catalogue: one table of (id, text); an id missing from the
// table has the empty text. Texts are code page 437 (plain ASCII but for one
// \x8D, i grave).
#include "commands/messages.h"

namespace {

struct MessageEntry {
  MessageId id;
  const char* text;
};

constexpr MessageEntry Messages[] = {
    {1, "Nord"},
    {2, "Sud"},
    {3, "Est"},
    {4, "Ovest"},
    {7, "Manca il nome del comune!"},
    {8, "Comune inesistente!"},
    {9, "ERRORE NEI FILE!"},
    {10, "Z:Zoom-in X:Zoom-out P:punti/quadrati +/-:Popolazione Esc:fine"},
    {11, "Scrivi il numero del comune prescelto"},
    {12, "oppure dai Invio a vuoto per continuare"},
    {13, "Numero del comune:"},
    {14, "Errore nella fase di inizializzazione della grafica"},
    {15, "La parte grafica di questo programma richiede una scheda VGA."},
    {16, "Verificare anche che TUTTI i file di TERRIX siano contenuti"},
    {17, "nella stessa directory."},
    {20, "Premere un tasto per continuare"},
    {21, "Italiano"},
    {22, "Deutsch"},
    {23, "Nessun comune trovato!"},
    {31, "Coordinate mancanti o errate"},
    {40, "Z:Zoom-in X:Zoom-out P:punti/quadrati +/-:Popolazione C:coste Esc:fine"},
    {41, "Z:Zoom-in X:Zoom-out frecce:sposta +/-:Popolazione P/D:punti/quadrati"},
    {42, "L:ridisegna clic:scheda del comune Esc:fine"},
    {43, "C:coste L:ridisegna clic:scheda del comune Esc:fine"},
    {44, "punto al bordo: X per centrarlo"},
    {45, " celle"},
    {46, "coste: s\x8D"},
    {47, "coste: no"},
    {60, "Forse cercavi:"},
};

}  // namespace

Text messageText(MessageId id) {
  for (const MessageEntry& m : Messages)
    if (m.id == id) return Text(m.text);
  return {};  // no text for this id
}
