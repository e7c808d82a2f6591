/*
 * Loads a level package: it reads the header, then passes the records in batches through one work
 * buffer and turns them into clumps, animations, collision containers, text tables or raw copies.
 * initialize drives the load; fillWorkBufferDVD reads a group of whole records and
 * createObjectStores walks it before the next group overwrites it, so nothing kept may point into
 * the buffer. The m_current counters tell how many slots of each array are filled; the searches
 * and destroy go by them, so destroy can clear up after a load that stopped halfway. What the
 * look-ups hand out stays owned by the package.
 */
#include "RWWad.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Animation.h"
#include "CollisionContainer.h"
#include "RWFacialAnimation.h"
#include "RWSkeletonAnimation.h"
#include "RWUtils.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"
#include "ZMemoryArchive.h"
#include "rwanim.h"
#include "rwimage.h"
#include "rwstream.h"
#include "rwworld.h"

// Lowercase names of the models whose raw file bytes are kept beside the built clump;
// createObjectStores compares a record's lowercased name with these.
const char* const DffsSave[RWWad::kNumberOfDffsSave] = {
    "explode",      "springer_flr",     "springer_flr_shd", "springer_shd", "cl_ball",
    "doorfshield_shd", "doorfshield_shda", "shockwave_shd", "shockwave2_shd", "zapbolt",
    "zap_fx",       "plasmaball_shd",   "conb01_run",       "conb02_run",   "conb03_run",
    "conb04_run",   "conb05_run",       "conb01_end",       "conb02_end1",  "conb02_end2",
    "conb03_end",   "oilmuck",          "oilslick",         "pg_box_l",     "pg_box_m"};
int numberSavedDffs = 0;

namespace {

constexpr uint32_t kFrameBytes = 36;
constexpr uint32_t kSkaHeaderBytes = 12;

#if !defined(QUIMBLES_VARIANT_EARLY)
// The record's name: at most 23 characters, whether or not the file gives
// the terminating zero.
void recordName(const tagWAD_BODY_HEADER& header, char out[kWadNameSize]) {
  uint32_t n = 0;
  while (n < kWadMaxNameLength && header.resourceName[n] != '\0') {
    out[n] = header.resourceName[n];
    ++n;
  }
  out[n] = '\0';
}

// A name that is a single path component: not empty, ".", "..", and
// without a separator or a device.
bool plainName(const char* name) {
  if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // A character's name is put into the path char/name/textures/, where a separator would lead to
  // another folder.
  return std::strpbrk(name, "/\\:") == nullptr;
}
#endif

uint32_t get32(const unsigned char* p) { return wadformat::get32(p); }
float getFloat(const unsigned char* p) {
  const uint32_t bits = get32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The pointer is cleared as well, so a repeated call deletes null, which does nothing.
template <class T>
void deleteArray(T*& p) {
  delete[] p;
  p = nullptr;
}

}  // namespace

// The pointers start null and the counts zero, so that destroy, and with it the destructor, works
// on a package that was never loaded.
RWWad::RWWad()
    : m_pResourceName(nullptr),
      m_pRWStreamData(nullptr),
      m_numberOfResources(0),
      m_pResourceType(nullptr),
      m_pRWObject(nullptr),
      m_wadHeader{},
      m_workBufferSize(kWorkBufferSize),
      m_wadBodyHeader{},
      m_workBufferCurrentPos(0),
      m_currentResource(0),
      m_numberOfResourcesInBuffer(0),
      m_pAnimations(nullptr),
      m_numberOfAnimations(0),
      m_currentAnimation(0),
      m_pWadFile(nullptr),
      m_currentWorkBufferResource(0),
      m_pFacialAnims(nullptr),
      m_numberOfFacialAnims(0),
      m_currentFacialAnim(0),
      m_currentCollision(0),
      m_numberOfCollisions(0),
      m_pCollisions(nullptr),
      m_mipTable(nullptr),
      m_UVTable(nullptr),
      m_textureTable(nullptr),
      numberOfSavedDffs(0),
      m_pResourceNameSaveDff(nullptr),
      m_pDFFs(nullptr),
      m_DFFsLength(nullptr),
      m_currentCollision_l(0),
      m_numberOfCollisions_l(0),
      m_pLevelCollName(nullptr),
      m_pLevelCollFiles(nullptr),
      m_pLevelCollFilesLen(nullptr),
#if defined(QUIMBLES_VARIANT_EARLY)
      m_pSummaryFile(nullptr),
      m_pMemoryArchiveReader(nullptr),
      m_pStreamReaderAscii(nullptr),
#endif
      m_levelName(""),
      m_numberOfBatches(0) {}

RWWad::~RWWad() { destroy(); }

// The result is false in every case, so a check can report and fail in one return statement.
// record is the index in the package, or -1 when the message concerns the package as a whole.
bool RWWad::refuse(int record, const char* cause) {
  if (record >= 0)
    ZCore::dprintf("Error : level package %s: record %d: %s\n", m_levelName, record, cause);
  else
    ZCore::dprintf("Error : level package %s: %s\n", m_levelName, cause);
  return false;
}

// ---- loading -------------------------------------------------------------------------------------
// (The oldest build assembles its package in memory instead: RWWadEarly.cpp.)
#if !defined(QUIMBLES_VARIANT_EARLY)

bool RWWad::initialize(const ZString& levelName) {
  // Borrowed, not copied: refuse prints it during the load, and it is reset at the end because the
  // caller's string may not live longer than the call.
  m_levelName = levelName.getAsChar();
  m_numberOfBatches = 0;
  numberSavedDffs = kNumberOfDffsSave;

  SRBMemory::hintXLMA(5);
  m_pRWStreamData = SRB_NEW unsigned char[m_workBufferSize];
  ZASSERT(m_pRWStreamData, "Error : m_pRWStreamData memory allocation!!!\n");

  bool ok = openWadFile(levelName) && fillWadHeader();
  if (ok) {
    m_currentResource = m_currentAnimation = m_currentFacialAnim = m_currentCollision = m_currentCollision_l = 0;
    m_currentWorkBufferResource = 0;
    // An upper limit for the models, not their number, since collision and table records are still
    // in it: 100 records with 30 animations and 10 facial animations give 60 slots. The count is
    // cut to the filled slots after the load. fillWadHeader has already refused counts that would
    // take this below zero.
    m_numberOfResources = m_wadHeader.numberOfResources - m_wadHeader.numberOfAnimations - m_wadHeader.numberOfFacialAnims;
    m_numberOfAnimations = m_wadHeader.numberOfAnimations;
    m_numberOfFacialAnims = m_wadHeader.numberOfFacialAnims;
    m_numberOfCollisions = m_wadHeader.numberOfCollisions;
    m_numberOfCollisions_l = m_wadHeader.numberOfCollisions_l;
    m_pResourceName = SRB_NEW ZSizedString<24>[m_numberOfResources ? m_numberOfResources : 1];
    m_pResourceType = SRB_NEW unsigned char[m_numberOfResources ? m_numberOfResources : 1];
    m_pRWObject = SRB_NEW RpClump*[m_numberOfResources ? m_numberOfResources : 1];
    m_pAnimations = SRB_NEW Animation*[m_numberOfAnimations ? m_numberOfAnimations : 1];
    m_pFacialAnims = SRB_NEW Animation*[m_numberOfFacialAnims ? m_numberOfFacialAnims : 1];
    m_pCollisions = SRB_NEW CollisionContainer*[m_numberOfCollisions ? m_numberOfCollisions : 1];
    if (m_numberOfCollisions_l) {
      m_pLevelCollName = SRB_NEW ZSizedString<24>[m_numberOfCollisions_l];
      m_pLevelCollFiles = SRB_NEW unsigned char*[m_numberOfCollisions_l];
      m_pLevelCollFilesLen = SRB_NEW uint32_t[m_numberOfCollisions_l];
    }
    m_pResourceNameSaveDff = SRB_NEW ZSizedString<24>[kMaxSavedDffs];
    m_pDFFs = SRB_NEW unsigned char*[kMaxSavedDffs];
    m_DFFsLength = SRB_NEW uint32_t[kMaxSavedDffs];
    numberOfSavedDffs = 0;

    // Each batch must be turned into objects before the next read overwrites the buffer. Zero
    // records ends the loop with success, a negative count with failure, and a refused record
    // stops it too.
    while (ok) {
      const int records = fillWorkBufferDVD();
      if (records < 0) ok = false;
      if (records <= 0) break;
      ++m_numberOfBatches;
      ok = createObjectStores(levelName);
    }
  }
  closeWadFile();

  // After this the counts are those actually filled, on failure too. What was built before a
  // failure stays until destroy, but the work buffer goes now, because the kept objects no longer
  // need it.
  m_numberOfResources = m_currentResource;
  m_numberOfAnimations = m_currentAnimation;
  m_numberOfFacialAnims = m_currentFacialAnim;
  m_numberOfCollisions = m_currentCollision;
  m_numberOfCollisions_l = m_currentCollision_l;
  deleteArray(m_pRWStreamData);
  m_levelName = "";
  return ok;
}

bool RWWad::openWadFile(const ZString& levelName) {
  SRBFilename path("levels/");
  path += levelName;
  path += "/";
  path += levelName;
  path += ".wad";
  ZFileManagerPS2 fileManager;
  m_pWadFile = fileManager.createFileReader(path.getAsChar(), 0);
  if (!m_pWadFile) return refuse(-1, "the package cannot be opened");
  return true;
}

bool RWWad::fillWadHeader() {
  if (m_pWadFile->getTotalSize() < static_cast<int>(kWadHeaderSize)) return refuse(-1, "shorter than its header");
  m_pWadFile->serialize(m_pRWStreamData, kWadHeaderSize);
  if (m_pWadFile->getPos() != static_cast<int>(kWadHeaderSize) || m_pWadFile->hasError())
    return refuse(-1, "the header cannot be read");
  wadformat::readHeader(m_pRWStreamData, m_wadHeader);
  const tagWAD_HEADER& h = m_wadHeader;
  if (h.numberOfResources > kWadMaxResources) return refuse(-1, "more than 1000 records");
  // Summed in 64 bits: two 32-bit counts such as 0xffffffff and 1 would otherwise add up to 0 and
  // pass.
  if (uint64_t{h.numberOfAnimations} + h.numberOfFacialAnims > h.numberOfResources)
    return refuse(-1, "more animations and facial animations than records");
  if (h.numberOfCollisions > h.numberOfResources || h.numberOfCollisions_l > h.numberOfResources)
    return refuse(-1, "more collision files than records");
  if (h.numberOfCollisions_l > kMaxLevelCollisions) return refuse(-1, "more than 20 zone collision files");
  for (uint32_t i = 0; i < h.numberOfResources; ++i) {
    // createObjectStores subtracts the record header's size from this length, and the batch reader
    // needs each record to fit the buffer, so both ends are checked here.
    if (h.resourceLengthArray[i] < kWadBodyHeaderSize) return refuse(static_cast<int>(i), "shorter than a record header");
    if (h.resourceLengthArray[i] >= m_workBufferSize) return refuse(static_cast<int>(i), "longer than the work buffer");
  }
  return true;
}

// Reads the longest run of whole records that fits and answers how many, 0 when no record is left,
// -1 when the read fails. With a buffer of 100 bytes and records of 60, 30 and 10, the total
// reaches 90 after two; the third would make it exactly 100, so it opens the next batch.
int RWWad::fillWorkBufferDVD() {
  if (m_currentWorkBufferResource >= m_wadHeader.numberOfResources) return 0;
  uint32_t total = 0;
  uint32_t records = 0;
  for (uint32_t i = m_currentWorkBufferResource; i < m_wadHeader.numberOfResources; ++i) {
    const uint32_t length = m_wadHeader.resourceLengthArray[i];
    if (uint64_t{total} + length >= m_workBufferSize) break;  // a total equal to the buffer does not fit
    total += length;
    ++records;
  }
  // fillWadHeader refused every record as long as the buffer, so a batch
  // always holds at least one record.
  const int before = m_pWadFile->getPos();
  m_pWadFile->serialize(m_pRWStreamData, static_cast<int>(total));
  if (m_pWadFile->hasError() || m_pWadFile->getPos() - before != static_cast<int>(total)) {
    refuse(static_cast<int>(m_currentWorkBufferResource), "the batch cannot be read whole");
    return -1;
  }
  // Advanced only after a full read; createObjectStores works out the batch's first index from
  // this position and the count in the buffer.
  m_currentWorkBufferResource += records;
  m_numberOfResourcesInBuffer = records;
  return static_cast<int>(records);
}

void RWWad::closeWadFile() {
  if (m_pWadFile) m_pWadFile->close();
}

bool RWWad::createObjectStores(const ZString& /*levelName*/) {
  m_workBufferCurrentPos = 0;
  // The position already stands past this batch: at 12 with 5 records in the buffer, the first is
  // 7.
  const uint32_t first = m_currentWorkBufferResource - m_numberOfResourcesInBuffer;
  for (uint32_t r = 0; r < m_numberOfResourcesInBuffer; ++r) {
    const int record = static_cast<int>(first + r);
    wadformat::readBodyHeader(m_pRWStreamData + m_workBufferCurrentPos, m_wadBodyHeader);
    // The length is given twice, in the package header and in the record's own. A difference means
    // the two disagree about where the next record starts, so the load stops before any data is
    // read by a wrong length.
    if (m_wadBodyHeader.lengthOfData != m_wadHeader.resourceLengthArray[first + r] - kWadBodyHeaderSize)
      return refuse(record, "its length does not match the header's");
    m_workBufferCurrentPos += kWadBodyHeaderSize;
    const unsigned char* data = m_pRWStreamData + m_workBufferCurrentPos;
    const uint32_t length = m_wadBodyHeader.lengthOfData;
    char spelled[kWadNameSize];
    recordName(m_wadBodyHeader, spelled);
    ZGString name(spelled);
    name.makeLowercase();
    const uint32_t type = m_wadBodyHeader.type & 0xff;

    switch (type) {
      case CHARACTER:
      case OBJECT: {
        // The arrays were sized from the header's counts, so each kind that is kept in an array
        // checks for a free slot before it writes.
        if (m_currentResource >= m_numberOfResources) return refuse(record, "more models than the header announced");
        if (!plainName(spelled)) return refuse(record, "its name is not a plain file name");
        m_pResourceName[m_currentResource] = name;
        m_pResourceType[m_currentResource] = static_cast<unsigned char>(type);
        char folder[64], imagePath[128];
        if (type == CHARACTER)
          std::snprintf(folder, sizeof folder, "char/%s/textures/", name.getAsChar());
        else
          std::snprintf(folder, sizeof folder, "object/textures/");
        // The image path has to be set before createDff, because reading a clump can look for its
        // textures there.
        RwImageSetPath(ImagePathOfFolder(folder, imagePath, sizeof imagePath));
        for (int i = 0; i < kNumberOfDffsSave; ++i) {
          if (name != DffsSave[i]) continue;
          if (numberOfSavedDffs >= kMaxSavedDffs) {
            ZCore::dprintf("Error : Too many saved dffs\n");
            break;
          }
          // The raw bytes are copied since the next batch reuses the buffer. 32 zero bytes follow
          // them, and the stored length leaves those out.
          unsigned char* copy = SRB_NEW unsigned char[length + 32];
          std::memcpy(copy, data, length);
          std::memset(copy + length, 0, 32);
          m_pResourceNameSaveDff[numberOfSavedDffs] = spelled;
          m_pDFFs[numberOfSavedDffs] = copy;
          m_DFFsLength[numberOfSavedDffs] = length;
          ++numberOfSavedDffs;
          break;
        }
        // A model that cannot be read leaves a null clump in its slot and the load goes on;
        // getResource then answers null for it.
        m_pRWObject[m_currentResource] = createDff(data, length);
        ++m_currentResource;
        break;
      }
      case COLLISION:
        if (m_currentCollision >= m_numberOfCollisions)
          return refuse(record, "more entity collision files than the header announced");
        m_pCollisions[m_currentCollision++] = createEntityColl(data, length, name);
        break;
      case ANIMATION: {
        if (m_currentAnimation >= m_numberOfAnimations) return refuse(record, "more animations than the header announced");
        RWSkeletonAnimation* animation = SRB_NEW RWSkeletonAnimation();
        animation->setName(name);
        // createSka may answer null; the animation is still kept under its name, with no key
        // frames.
        animation->setpKeyFrames(createSka(data, length));
        m_pAnimations[m_currentAnimation++] = animation;
        break;
      }
      case FACIALANIM: {
        if (m_currentFacialAnim >= m_numberOfFacialAnims)
          return refuse(record, "more facial animations than the header announced");
        RWFacialAnimation* animation = SRB_NEW RWFacialAnimation();
        animation->setName(name);
        animation->setpKeyFrames(createDma(data, length));
        m_pFacialAnims[m_currentFacialAnim++] = animation;
        break;
      }
      case TABLE:
        createTable(data, length, name);
        break;
      case COLLISION_L: {
        if (m_currentCollision_l >= m_numberOfCollisions_l)
          return refuse(record, "more zone collision files than the header announced");
        // Zone collision files stay raw bytes: getLevelCollision hands them out with their length
        // and nukeLevelCollision can free one early.
        unsigned char* copy = SRB_NEW unsigned char[length ? length : 1];
        std::memcpy(copy, data, length);
        m_pLevelCollName[m_currentCollision_l] = name;
        m_pLevelCollFiles[m_currentCollision_l] = copy;
        m_pLevelCollFilesLen[m_currentCollision_l] = length;
        ++m_currentCollision_l;
        break;
      }
      default:
        // Reported and skipped: its length keeps the walk in step.
        ZCore::dprintf("Error : resource type not found\n");
        break;
    }
    m_workBufferCurrentPos += length;
  }
  return true;
}

#endif  // !QUIMBLES_VARIANT_EARLY

// ---- the per-kind readers -----------------------------------------------------------------------------

RpClump* RWWad::createDff(const unsigned char* data, uint32_t length) {
  RwMemory memory;
  memory.start = const_cast<RwUInt8*>(data);
  memory.length = length;
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  if (!stream) return nullptr;
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(stream);
  RwStreamClose(stream, nullptr);
  return clump;
}

RpDMorphAnimation* RWWad::createDma(const unsigned char* data, uint32_t length) {
  RwMemory memory;
  memory.start = const_cast<RwUInt8*>(data);
  memory.length = length;
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  if (!stream) return nullptr;
  RpDMorphAnimation* animation = nullptr;
  if (RwStreamFindChunk(stream, rwID_DMORPHANIMATION, nullptr, nullptr)) animation = RpDMorphAnimationStreamRead(stream);
  RwStreamClose(stream, nullptr);
  return animation;
}

// Converts a skeleton animation from its file form: frame count, flags and duration, then the
// frames. The answer is null when the data is too short for the count it states, when the frames
// cannot be allocated or when a frame link is bad; nothing half-built is left behind.
RpSkinAnim* RWWad::createSka(const unsigned char* data, uint32_t length) {
  if (!data || length < kSkaHeaderBytes) return nullptr;
  const int32_t numFrames = static_cast<int32_t>(get32(data));
  // Worked out in 64 bits so that a huge count cannot wrap: 2 frames need 12 + 2 * 36 = 84 bytes.
  // Bytes beyond that are accepted and ignored.
  if (numFrames < 0 || uint64_t{kSkaHeaderBytes} + uint64_t(numFrames) * kFrameBytes > length) return nullptr;
  RpSkinAnim* animation = SRB_NEW RpSkinAnim;
  animation->numFrames = numFrames;
  animation->flags = static_cast<int32_t>(get32(data + 4));
  animation->duration = getFloat(data + 8);
  animation->pFrames = nullptr;
  if (numFrames > 0) {
    animation->pFrames = static_cast<RpSkinFrame*>(RwMalloc(sizeof(RpSkinFrame) * static_cast<size_t>(numFrames)));
    if (!animation->pFrames) {
      delete animation;
      return nullptr;
    }
    std::memset(animation->pFrames, 0, sizeof(RpSkinFrame) * static_cast<size_t>(numFrames));
  }
  for (int32_t i = 0; i < numFrames; ++i) {
    const unsigned char* f = data + kSkaHeaderBytes + static_cast<size_t>(i) * kFrameBytes;
    RpSkinFrame& frame = animation->pFrames[i];
    frame.q.imag.x = getFloat(f + 0);
    frame.q.imag.y = getFloat(f + 4);
    frame.q.imag.z = getFloat(f + 8);
    frame.q.real = getFloat(f + 12);
    frame.t.x = getFloat(f + 16);
    frame.t.y = getFloat(f + 20);
    frame.t.z = getFloat(f + 24);
    frame.time = getFloat(f + 28);
    const uint32_t offset = get32(f + 32);
    // The link is a byte offset counted in file-sized frames and is turned into an index: 72 / 36
    // is frame 2. An offset that is no multiple of 36 or lies past the last frame discards the
    // whole animation. It may name the frame itself or a later one; only the range is checked.
    if (offset % kFrameBytes != 0 || offset / kFrameBytes >= static_cast<uint32_t>(numFrames)) {
      destroySka(animation);
      return nullptr;
    }
    frame.prevFrame = &animation->pFrames[offset / kFrameBytes];
    // Unit length; a zero quaternion stays zero.
    RtQuat& q = frame.q;
    // m is the squared length, so the factor is 1 / sqrt(m): (0, 0, 0, 2) has m = 4 and scale 0.5
    // and becomes (0, 0, 0, 1). For m = 0 the scale is 0 too, which avoids dividing by zero.
    const float m = q.imag.x * q.imag.x + q.imag.y * q.imag.y + q.imag.z * q.imag.z + q.real * q.real;
    const float scale = m > 0.0f ? static_cast<float>(std::sqrt(1.0 / static_cast<double>(m))) : m;
    q.imag.x *= scale;
    q.imag.y *= scale;
    q.imag.z *= scale;
    q.real *= scale;
  }
  return animation;
}

// Counterpart of createSka: frames from RwMalloc go back through RwFree, the structure made by
// SRB_NEW through delete. Null is accepted because an animation whose data was refused has no key
// frames.
void RWWad::destroySka(RpSkinAnim* animation) {
  if (!animation) return;
  RwFree(animation->pFrames);
  animation->pFrames = nullptr;
  delete animation;
}

CollisionContainer* RWWad::createEntityColl(const unsigned char* data, uint32_t length, const ZGString& name) {
  CollisionContainer* container = SRB_NEW CollisionContainer();
  container->setResourceReference(name);
  // The container copies what it parses: nothing points into the work
  // buffer afterwards. What a faulty file built before its fault stays.
  ZMemoryArchiveReader archive(const_cast<unsigned char*>(data), static_cast<int>(length));
  container->loadFromArchive(&archive, nullptr);
  return container;
}

// Copies a text table into the member its name selects, with one extra byte for a terminating
// zero: 10 bytes of text take 11. The name is compared with lowercase names, and
// createObjectStores passes it lowercased. An unknown name is reported and answered with null, and
// the load goes on.
unsigned char* RWWad::createTable(const unsigned char* data, uint32_t length, const ZGString& name) {
  unsigned char** slot = nullptr;
  if (name == "mipmaptable.txt")
    slot = &m_mipTable;
  else if (name == "textureanimtable.txt")
    slot = &m_textureTable;
  else if (name == "uvtable.txt")
    slot = &m_UVTable;
  if (!slot) {
    ZCore::dprintf("Error - Invalid table name!\n");
    return nullptr;
  }
  unsigned char* table = SRB_NEW unsigned char[length + 1];
  std::memcpy(table, data, length);
  table[length] = 0;
  // A second table of the same name replaces the first.
  delete[] *slot;
  *slot = table;
  return table;
}

// ---- look-ups -------------------------------------------------------------------------------------

RpClump* RWWad::getResource(const ZString& name) {
  // The first match wins, even when its clump is null, so a later record of the same name is never
  // reached.
  for (uint32_t i = 0; i < m_currentResource; ++i)
    if (m_pResourceName[i] == name) return m_pRWObject[i];
  return nullptr;
}

// length may be null; unlike in getLevelCollision, it is left untouched when the name is not
// found.
unsigned char* RWWad::getDffResource(const ZString& name, unsigned int* length) {
  for (int i = 0; i < numberOfSavedDffs; ++i)
    if (m_pResourceNameSaveDff[i] == name) {
      if (length) *length = m_DFFsLength[i];
      return m_pDFFs[i];
    }
  return nullptr;
}

// Unlike in getResource, a miss raises an assertion, and null is the answer if that returns.
// snprintf cuts the message to 63 characters, so a long name can push the reason off the end.
Animation* RWWad::getAnimation(const ZString& name) {
  for (uint32_t i = 0; i < m_currentAnimation; ++i)
    if (m_pAnimations[i]->getName() == name) return m_pAnimations[i];
  char text[64];
  std::snprintf(text, sizeof text, "%s- Error: animation not found", name.getAsChar());
  const ZSizedString<64> message(text);
  ZASSERT(false, message.getAsChar());
  return nullptr;
}

Animation* RWWad::getFacialAnim(const ZString& name) {
  for (uint32_t i = 0; i < m_currentFacialAnim; ++i)
    if (m_pFacialAnims[i]->getName() == name) return m_pFacialAnims[i];
  char text[64];
  std::snprintf(text, sizeof text, "%s- Error: facial not found", name.getAsChar());
  const ZSizedString<64> message(text);
  ZASSERT(false, message.getAsChar());
  return nullptr;
}

HierarchicalCollisionPrimitive* RWWad::getEntityCollision(const ZString& name) {
  for (uint32_t i = 0; i < m_currentCollision; ++i)
    if (m_pCollisions[i]->getResourceReference() == name) return m_pCollisions[i]->getCollisionPrimitive();
  return nullptr;
}

HierarchicalCollisionPrimitive* RWWad::getEntityTriggerCollision(const ZString& name) {
  for (uint32_t i = 0; i < m_currentCollision; ++i)
    if (m_pCollisions[i]->getResourceReference() == name) return m_pCollisions[i]->getTriggerVolume();
  return nullptr;
}

unsigned char* RWWad::getLevelCollision(const ZString& name, unsigned int* length) {
  for (uint32_t i = 0; i < m_currentCollision_l; ++i)
    if (m_pLevelCollName[i] == name) {
      if (length) *length = m_pLevelCollFilesLen[i];
      return m_pLevelCollFiles[i];
    }
  if (length) *length = 0;
  return nullptr;
}

// Frees the bytes of one zone collision file early. The name and the slot stay, so a second call
// still answers true and destroy finds null there. Pointers obtained earlier from
// getLevelCollision are invalid from then on.
bool RWWad::nukeLevelCollision(const ZString& name) {
  for (uint32_t i = 0; i < m_currentCollision_l; ++i)
    if (m_pLevelCollName[i] == name) {
      deleteArray(m_pLevelCollFiles[i]);
      return true;
    }
  return false;
}

unsigned char* RWWad::getTable(ZGString& name) {
  // name is a non-const reference, so the caller's own string is lowercased too.
  name.makeLowercase();
  // A known table that the package did not hold gives null without an assertion; only an unknown
  // name asserts.
  if (name == "mipmaptable.txt") return m_mipTable;
  if (name == "textureanimtable.txt") return m_textureTable;
  if (name == "uvtable.txt") return m_UVTable;
  ZASSERT(false, "Error : text table not found\n");
  return nullptr;
}

// ---- destroy --------------------------------------------------------------------------------------

void RWWad::destroy() {
  // The loops below need the m_current counters and numberOfSavedDffs, so these are reset last.
  // Pointers are cleared once freed, which lets the destructor run this again after an explicit
  // call.
  deleteArray(m_pResourceName);
  deleteArray(m_pResourceType);
  if (m_pRWObject) {
    for (uint32_t i = 0; i < m_currentResource; ++i)
      if (m_pRWObject[i]) RpClumpDestroy(m_pRWObject[i]);
    deleteArray(m_pRWObject);
  }
  if (m_pAnimations) {
    for (uint32_t i = 0; i < m_currentAnimation; ++i) {
      auto* animation = static_cast<SkeletonAnimation*>(m_pAnimations[i]);
      // The key frames are released with the function that matches createSka, and the pointer is
      // cleared before the animation is deleted, so its destructor finds none.
      destroySka(static_cast<RpSkinAnim*>(animation->getpKeyFrames()));
      animation->setpKeyFrames(nullptr);
      delete animation;
    }
    deleteArray(m_pAnimations);
  }
  if (m_pFacialAnims) {
    for (uint32_t i = 0; i < m_currentFacialAnim; ++i) {
      auto* animation = static_cast<FacialAnimation*>(m_pFacialAnims[i]);
      // The key frames are null when createDma could not read the record.
      if (animation->getpKeyFrames()) RpDMorphAnimationDestroy(static_cast<RpDMorphAnimation*>(animation->getpKeyFrames()));
      animation->setpKeyFrames(nullptr);
      delete animation;
    }
    deleteArray(m_pFacialAnims);
  }
  if (m_pCollisions) {
    for (uint32_t i = 0; i < m_currentCollision; ++i) delete m_pCollisions[i];
    deleteArray(m_pCollisions);
  }
  if (m_pDFFs) {
    for (int i = 0; i < numberOfSavedDffs; ++i) deleteArray(m_pDFFs[i]);
    deleteArray(m_pDFFs);
  }
  deleteArray(m_DFFsLength);
  if (m_pLevelCollFiles) {
    // Entries already freed by nukeLevelCollision are null, and deleting null does nothing.
    for (uint32_t i = 0; i < m_currentCollision_l; ++i) deleteArray(m_pLevelCollFiles[i]);
    deleteArray(m_pLevelCollFiles);
    deleteArray(m_pLevelCollName);
  }
  deleteArray(m_pLevelCollFilesLen);
  deleteArray(m_pResourceNameSaveDff);
  deleteArray(m_mipTable);
  deleteArray(m_textureTable);
  deleteArray(m_UVTable);
  deleteArray(m_pRWStreamData);
  delete m_pWadFile;
  m_pWadFile = nullptr;
  m_currentResource = m_currentAnimation = m_currentFacialAnim = m_currentCollision = m_currentCollision_l = 0;
  m_numberOfResources = m_numberOfAnimations = m_numberOfFacialAnims = m_numberOfCollisions = m_numberOfCollisions_l = 0;
  numberOfSavedDffs = 0;
}
