#pragma once
// The database: the game's read-only tables, one global per table, loaded from the database file
// of the game folder. The runtime only reads the file; tools and tests also write it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "media/RuntimeData.h"

// The table globals. The database object creates them and frees them; they are null while no
// database object exists.
extern TLcfPlayer* LcfPlayer;
extern TLcfSkill* LcfSkill;
extern TLcfItem* LcfItem;
extern TLcfMonster* LcfMonster;
extern TLcfMonGroup* LcfMonGroup;
extern TLcfGround* LcfGround;
extern TLcfAttrib* LcfAttrib;
extern TLcfStatus* LcfStatus;
extern TLcfAnimation* LcfAnimation;
extern TLcfChipSet* LcfChipSet;
extern TLcfVocabulary* LcfVocabulary;
extern TLcfSystem* LcfSystem;
extern TLcfSwitch* LcfSwitch;
extern TLcfVariable* LcfVariable;
extern TLcfCommonEvent* LcfCommonEvent;
extern TLcfBattle* LcfBattle;
extern TLcfJob* LcfJob;
extern TLcfAnimation2* LcfAnimation2;

// The database's item or skill record of an id, or null (no database, an id of no record).
const TLcfItemItem* ItemRecord(int32_t id);
const TLcfSkillItem* SkillRecord(int32_t id);

// The number of conditions and of attributes of the database, which bound the sets that records
// keep per condition and attribute when they are saved; -1 while no database object exists.
int32_t DataBaseStatusCount();
int32_t DataBaseAttribCount();

// One table of the database file as it stands: its chunk id, its global's name, and the table
// itself (a list or a record; both null while no database object exists).
struct TLcfDataBaseTable {
  int32_t Id;
  const char* Name;
  TCatalog* List;
  TCatalogBaseItem* Record;
};

class TLcfDataBase {
 public:
  // Creates every table into its global, then Reset. Only one database object may exist at a time.
  TLcfDataBase();
  ~TLcfDataBase();
  TLcfDataBase(const TLcfDataBase&) = delete;
  TLcfDataBase& operator=(const TLcfDataBase&) = delete;

  // Every list table holds one record with ID 1 at its reset values; the record tables are reset.
  void Reset();
  // Loads the database file of a game folder (a path ending with a separator), the game's own
  // folder unless another is named.
  void Load(const std::string& gameFolder = GameFolder);
  // Loads a database file. The tables are reset first unless the file has the size and
  // modification time of the file loaded last. The file is read a table at a time.
  void LoadFromFile(const std::string& fileName);
  // Reads the header and the tables; a header other than the database's raises EReadError with
  // string 65295, a truncated table raises EReadError.
  void LoadFileFromStream(TReader& r);
  // The tables that follow the header, up to the end of the data.
  void LoadBody(TReader& r);
  // The table loop of LoadBody: each table chunk of a known id, in file order, handed to `read`
  // with its position in Tables() and its payload; unknown tables are skipped, and a length that
  // runs past the data raises EReadError.
  static void ForEachTable(TReader& r,
                           const std::function<void(size_t index, TReader& payload)>& read);

  // The database file: the header, then every table in ascending chunk id. Records cut their
  // per-condition and per-attribute sets as they save, unless trimSets is false: then the sets are
  // written as they are held, which is how a dumped file is built again byte for byte.
  void SaveFileToStream(TWriter& w, bool trimSets = true) const;
  // Writes the file as the editor saves it, which counts the save in the system record.
  void SaveToFile(const std::string& fileName);

  // The tables in file order.
  static std::array<TLcfDataBaseTable, 18> Tables();

  static constexpr const char* kHeader = "LcfDataBase";
  static constexpr const char* kFileName = "Kestrel.ldb";

 private:
  // Loads the table at that position in Tables() from its payload.
  static void LoadTable(size_t index, TReader& payload);

  // The tables this object created; the globals point into them.
  std::array<std::unique_ptr<TCatalog>, 18> Lists;
  std::array<std::unique_ptr<TCatalogBaseItem>, 18> Records;
  int64_t FileSize = 0;
  int64_t FileTime = 0;
};
