// RWWad: the reader of a level's package, levels/<level>/<level>.wad.
//
// How it reads. The package (WadFormat.h) is an 8024-byte header of counts
// and record lengths followed by the records back to back. initialize reads
// the header, sizes one table per kind of record from the header's counts,
// then reads the body strictly forwards in batches: as many whole records
// as fit below the 6,289,408-byte work buffer go in with one read, and the
// batch is walked record by record, each record's data turned into what it
// holds:
//   CHARACTER, OBJECT  a model (a clump read by the graphics kit; its
//                      textures come from the current texture dictionary or
//                      through the texture read callback from the image
//                      path set here); the bytes of models on the saved-model
//                      list (DffsSave) are also kept, at most 30 copies;
//   COLLISION          an entity collision container;
//   ANIMATION          a skeletal animation (RWSkeletonAnimation over an
//                      RpSkinAnim built here from the record's own form);
//   FACIALANIM         a facial animation (RWFacialAnimation over the kit's
//                      delta-morph animation);
//   TABLE              a copy of one of the three text tables;
//   COLLISION_L        a copy of a zone collision file's bytes.
// The work buffer and the file are released when loading ends; what the
// reader hands out afterwards are the objects and copies it made, valid
// until destroy (a zone's collision bytes until nukeLevelCollision).
//
// What it refuses. The package is outside data: before anything is used the
// reader checks that the file holds the header, that the header announces
// at most 1000 records and no more animations and facial animations than
// records, at most 20 zone collision files, that each record's length is at
// least its 32-byte header and agrees with the record's own lengthOfData,
// that no record is 6,289,408 bytes or longer, that every batch is read
// whole, that no kind has more records than its count announced, and that
// record names are plain file names. A package that fails a check stops
// loading there with one line "Error : level package <level>: record <n>:
// <cause>\n" (or without the record for the header); what was made before
// stays and is served, and initialize answers false, as for a package that
// cannot be opened. A record of a kind the reader does not take prints
// "Error : resource type not found\n" and is skipped; a saved-model copy
// past the 30th prints "Error : Too many saved dffs\n" (the model itself
// still loads).
//
// Names. Models, animations, facial animations, entity and zone collision
// are stored lower-cased and looked up exactly (callers pass lower case); a
// saved copy keeps its record's spelling; getTable lower-cases its argument.
// The first of two entries of one name is the one found. A record name
// without its terminating zero keeps 23 characters.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "WadFormat.h"
#include "ZString.h"

class Animation;
class CollisionContainer;
class SRBFilename;
class StreamReaderAscii;
class ZMemoryArchiveReader;
class HierarchicalCollisionPrimitive;
class ZArchive;
struct RpClump;
struct RpSkinAnim;
struct RpDMorphAnimation;

// The models whose raw bytes the package reader keeps, so that a character
// can build fresh copies of them (25 names, set by RWWad::initialize).
extern const char* const DffsSave[];
extern int numberSavedDffs;

class RWWad {
 public:
  static constexpr uint32_t kWorkBufferSize = 0x5FF800;  // 6,289,408: 2 KB short of 6 MB
  static constexpr int kMaxSavedDffs = 30;
  static constexpr uint32_t kMaxLevelCollisions = 20;
  static constexpr int kNumberOfDffsSave = 25;

  RWWad();
  // Runs destroy.
  ~RWWad();
  RWWad(const RWWad&) = delete;
  RWWad& operator=(const RWWad&) = delete;

  // Loads the package of the level (see the class comment). False when the
  // package cannot be opened or is refused.
  bool initialize(const ZString& levelName);
  // Frees everything the reader made; look-ups miss afterwards.
  void destroy();

  // ---- look-ups ----
  // The model of that name, or null (also when its record held no clump).
  RpClump* getResource(const ZString& name);
  // The saved bytes of that model (the record's spelling) and their number
  // through length; null when none is kept (length then unchanged).
  unsigned char* getDffResource(const ZString& name, unsigned int* length);
  // The animations of that name; a miss fails the assertion "<name>- Error:
  // animation not found" (facial: "- Error: facial not found") and answers
  // null.
  Animation* getAnimation(const ZString& name);
  Animation* getFacialAnim(const ZString& name);
  // The collision hierarchy / trigger volume of the entity collision
  // container of that name, or null.
  HierarchicalCollisionPrimitive* getEntityCollision(const ZString& name);
  HierarchicalCollisionPrimitive* getEntityTriggerCollision(const ZString& name);
  // The zone collision file's bytes and length; null and length 0 for an
  // unknown name; null with the old length after nukeLevelCollision.
  unsigned char* getLevelCollision(const ZString& name, unsigned int* length);
  // Frees a zone collision file's bytes; true when the name is known.
  bool nukeLevelCollision(const ZString& name);
  // Lower-cases the name, then the NUL-terminated text of "mipmaptable.txt",
  // "textureanimtable.txt" or "uvtable.txt" (null when the package had
  // none); any other name fails the assertion "Error : text table not
  // found\n" and answers null.
  unsigned char* getTable(ZGString& name);

  // Counts of what was made (tests and tools).
  uint32_t getNumberOfResources() const { return m_currentResource; }
  uint32_t getNumberOfAnimations() const { return m_currentAnimation; }
  uint32_t getNumberOfFacialAnims() const { return m_currentFacialAnim; }
  uint32_t getNumberOfCollisions() const { return m_currentCollision; }
  uint32_t getNumberOfLevelCollisions() const { return m_currentCollision_l; }
  int getNumberOfSavedDffs() const { return numberOfSavedDffs; }
  // The number of batches (file reads of the body) the last load made.
  int getNumberOfBatches() const { return m_numberOfBatches; }

  // ---- the reader's steps (public for the tests of their rules) ----
  // The skin animation of an ANIMATION record's data: a 16-byte record (on
  // this host 24) from the tracked operator new and its frames from the
  // kit's allocator, quaternions normalised. Null when the data is short,
  // the frame count negative or too large for the data, or a previous-frame
  // offset is not a multiple of 36 below 36 x count.
  static RpSkinAnim* createSka(const unsigned char* data, uint32_t length);
  // Frees what createSka made.
  static void destroySka(RpSkinAnim* animation);
  static RpClump* createDff(const unsigned char* data, uint32_t length);
  static RpDMorphAnimation* createDma(const unsigned char* data, uint32_t length);

#if defined(QUIMBLES_VARIANT_EARLY)
  // ---- the oldest build's assembly in memory (RWWadEarly.cpp) ----
  // There is no package file: the level's summary LEVELS/<level>/<level>.SUM
  // names pairs of a category word and a resource, and each entry's loose
  // files are placed as records (the package's record form) in the work
  // buffer, one entry at a time, and turned into objects at once:
  //   "OBJECT" n     OBJECT/<n>/<n>.DFF                      a model (type 2)
  //   "CHARACTER" n  char/<n>/<n>.DFF                        a model (type 1)
  //                  CHAR/<n>/ANIMS/<a>.SKA per name in
  //                  CHAR/<n>/ANIMS/<n>.ANM                  animations (5)
  //                  CHAR/<n>/FACEANIM/<f>.DMA per name in
  //                  CHAR/<n>/FACEANIM/<n>.FAN               facial animations (6)
  // Any other category word adds nothing. The summary and each list hold
  // quoted words only: the first word that is not quoted ends them (so a
  // list's level filter, +sewers, ends that list). Capacities: 100 models, 200
  // animations, 100 facial animations, a 4,096,000-byte work buffer.
  //
  // What it refuses, each with a line and the entry skipped whole (the
  // assertion report comes first where the build has assertions): a name
  // that is not a single plain path component of at most 23 characters; an
  // entry whose models, animations or facial animations would pass the
  // capacities; a missing model, animation or facial-animation file; an
  // entry whose records do not fit the work buffer. A missing animation or
  // facial-animation list counts as an empty list, with a line. A missing
  // summary is reported and gives an empty package (initialize then
  // answers false).
  static constexpr uint32_t kEarlyWorkBufferSize = 4096000;
  static constexpr uint32_t kEarlyMaxResources = 100;
  static constexpr uint32_t kEarlyMaxAnimations = 200;
  static constexpr uint32_t kEarlyMaxFacialAnims = 100;

  // The whole assembly; false only when the summary is missing.
  bool initializeDebug(const ZString& levelName);
  // Loads the summary whole and attaches the text reader to it; without a
  // summary the reader stays null.
  void loadSummaryFile(const ZString& levelName);
  // Category word to record type, compared exactly.
  static int getType(char*& word);
  // Places the records of the next usable summary entry in the work buffer;
  // their number, 0 when the summary is exhausted.
  uint32_t fillWorkBuffer();
  // Turns the records in the work buffer into models and animations.
  void createObjectStores();
#endif

 private:
#if defined(QUIMBLES_VARIANT_EARLY)
  // One entry's files into the work buffer; false (reported) when the entry
  // must be skipped.
  bool placeCharacter(const char* name);
  bool placeList(const char* character, bool facial, uint32_t& placed);
  bool placeRecord(uint32_t type, const char* name, const char* path, const char* kind);
  void closeSummary();
#endif
  bool openWadFile(const ZString& levelName);
  bool fillWadHeader();
  // Reads the next batch: the number of records read, 0 when every record
  // has been read, -1 when the load must stop (a line was printed).
  int fillWorkBufferDVD();
  // Walks the batch; false when the load must stop (a line was printed).
  bool createObjectStores(const ZString& levelName);
  void closeWadFile();
  CollisionContainer* createEntityColl(const unsigned char* data, uint32_t length, const ZGString& name);
  unsigned char* createTable(const unsigned char* data, uint32_t length, const ZGString& name);
  // Prints the refusal line; always false.
  bool refuse(int record, const char* cause);

  ZSizedString<24>* m_pResourceName;
  unsigned char* m_pRWStreamData;
  uint32_t m_numberOfResources;
  unsigned char* m_pResourceType;
  RpClump** m_pRWObject;
  tagWAD_HEADER m_wadHeader;
  uint32_t m_workBufferSize;
  tagWAD_BODY_HEADER m_wadBodyHeader;
  uint32_t m_workBufferCurrentPos;
  uint32_t m_currentResource;
  uint32_t m_numberOfResourcesInBuffer;
  Animation** m_pAnimations;
  uint32_t m_numberOfAnimations;
  uint32_t m_currentAnimation;
  ZArchive* m_pWadFile;
  uint32_t m_currentWorkBufferResource;
  Animation** m_pFacialAnims;
  uint32_t m_numberOfFacialAnims;
  uint32_t m_currentFacialAnim;
  uint32_t m_currentCollision;
  uint32_t m_numberOfCollisions;
  CollisionContainer** m_pCollisions;
  unsigned char* m_mipTable;
  unsigned char* m_UVTable;
  unsigned char* m_textureTable;
  int numberOfSavedDffs;
  ZSizedString<24>* m_pResourceNameSaveDff;
  unsigned char** m_pDFFs;
  uint32_t* m_DFFsLength;
  uint32_t m_currentCollision_l;
  uint32_t m_numberOfCollisions_l;
  ZSizedString<24>* m_pLevelCollName;
  unsigned char** m_pLevelCollFiles;
  uint32_t* m_pLevelCollFilesLen;

#if defined(QUIMBLES_VARIANT_EARLY)
  char* m_pSummaryFile;
  ZMemoryArchiveReader* m_pMemoryArchiveReader;
  StreamReaderAscii* m_pStreamReaderAscii;
#endif

  // The level being loaded (for refusal lines) and the batch count.
  const char* m_levelName;
  int m_numberOfBatches;
};
