/*
 * Holds the French texts in one array ordered by id and hands them out by reference. A lookup
 * checks the id against the first and last id of the table, then subtracts the first to get the
 * index, so the position of an entry alone decides its id; the numbers in the comments beside the
 * entries are not checked by anything. Removing an entry would still compile: the later texts
 * would move down by one id and the last would become empty. An unused id therefore needs its
 * empty string as a placeholder.
 */
#include "resources/ResourceStrings.h"

#include <array>

namespace {

// One entry per id from 65248; ids the program never uses stay empty.
const std::array<std::string, kLastResString - kFirstResString + 1> kTable = {
    "Double Attaque",     // 65248: enemy basic action: double attack
    "Défense",            // 65249: enemy basic action: defend
    "Observation",        // 65250: enemy basic action: observe
    "Charger",            // 65251: enemy basic action: charge up
    "Auto-Destruction",   // 65252: enemy basic action: self-destruct
    "Fuite",              // 65253: enemy basic action: escape
    "Nom",                // 65254: status window label
    "Job",                // 65255
    "Titre",              // 65256
    "Condition",          // 65257
    "Confirmer",          // 65258: order window
    "Recommencer",        // 65259
    "Avant",              // 65260: front row
    "Arrière",            // 65261: back row
    "Plover Works 2003",  // 65262: start-up message caption
    "Le ZAR de Plover Works 2003 n'est pas installé ou enregistré.",                     // 65263
    "Le script d'évènement fait référence à une animation d'arme qui n'existe pas.",     // 65264
    "Le script d'évènement fait référence à une pose de combat qui n'existe pas.",       // 65265
    "Le script d'évènement fait référence à une commande de combat qui n'existe pas.",   // 65266
    "Le script d'évènement fait référence à une animation de combat qui n'existe pas.",  // 65267
    "En garde",       // 65268: battler poses 1..12
    "Main Droite",    // 65269
    "Main Gauche",    // 65270
    "Skill",          // 65271
    "Mort",           // 65272
    "Blessé",         // 65273
    "Mauvais Etat",   // 65274
    "Défense",        // 65275
    "Marche Gauche",  // 65276
    "Marche Droite",  // 65277
    "Victoire",       // 65278
    "Item",           // 65279
    "Le script d'évènement fait référence à un évènement commun qui n'existe pas.",    // 65280
    "Le script d'évènement fait référence à un évènement qui n'existe pas.",           // 65281
    "Le script d'évènement fait référence à une page d'évènement qui n'existe pas.",   // 65282
    "Le script d'évènement fait référence à un terrain qui n'existe pas.",             // 65283
    "Le script d'évènement fait référence à un item qui n'existe pas.",                // 65284
    "Le script d'évènement fait référence à un job qui n'existe pas.",                 // 65285
    "Le script d'évènement fait référence à une carte qui n'existe pas.",              // 65286
    "Le script d'évènement fait référence à un groupe de monstres qui n'existe pas.",  // 65287
    "Le script d'évènement fait référence à un monstre qui n'existe pas.",             // 65288
    "Le script d'évènement fait référence à un héros qui n'existe pas.",               // 65289
    "Le script d'évènement fait référence à un skill qui n'existe pas.",               // 65290
    "Le script d'évènement fait référence à une condition qui n'existe pas.",          // 65291
    "Le script d'évènement fait référence à un switch qui n'existe pas.",              // 65292
    "Le script d'évènement fait référence à une variable qui n'existe pas.",           // 65293
    "Dépassement de la pile lors de l'appel de l'évènement.",                          // 65294
    "Le script d'évènement fait référence à un \"shigunichi\" qui n'existe pas.",      // 65295
    "Impossible de sauvegarder la partie.",     // 65296: save scene, a save that failed
    "Impossible de charger cette sauvegarde.",  // 65297: save scene, a load that failed
    "Sauvegarde endommagée",                    // 65298: save scene, a slot that does not read
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                                                        // 65299..65307: unused
    "Vous devez configurer la position de départ des héros.",  // 65308
    "Le script d'évènement fait référence à une animation de combat qui n'existe pas.",  // 65309
    "Le script d'évènement fait référence à un attribut qui n'existe pas.",              // 65310
    "Le script d'évènement fait référence à un chipset qui n'existe pas.",               // 65311
};

// LoadResString returns a reference, so the empty answer needs an object that outlives the call; a
// temporary string would leave the caller with a dangling reference.
const std::string kEmpty;

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers need no
// copy. The table is filled during static initialisation, so initialisers of static objects in
// other sources must not rely on it.
const std::string& LoadResString(int id) {
  // Both ends belong to the table: 65248 and 65311 are looked up, 65247 and 65312 give the empty
  // string. A caller cannot tell an id outside the range from an unused one inside it, since both
  // read as empty.
  if (id < kFirstResString || id > kLastResString) return kEmpty;
  // Id 65296 gives index 48, and the last id, 65311, gives 63, the end of the 64 entries. The
  // range test above keeps the difference from being negative before the cast to size_t.
  return kTable[static_cast<size_t>(id - kFirstResString)];
}
