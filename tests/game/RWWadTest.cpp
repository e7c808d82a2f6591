// The level package reader: batching, the kinds of record and their look-ups,
// the saved-model copies, the skin animation parser's rules, and packages
// that break the format's promises (each refused with its line).
#include <cstring>
#include <string>
#include <vector>

#include "Animation.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "RWLayerFixture.h"
#include "RWWad.h"
#include "WadFixture.h"
#include "ZString.h"
#include "rwanim.h"
#include "rwworld.h"

namespace {

using wadfix::Bytes;
using wadfix::Record;

// A case builds a package in memory, writes it into a temporary tree and loads it by level name
// into m_wad. Cases that need several fresh readers use local ones instead.
class RWWadTest : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    start();  // fonts from the bundled data
    // The root moves only after start(), which still needs the bundled data for its fonts.
    host::filesSetDataRoot(m_tree.root().c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
  }
  void TearDown() override {
    m_wad.destroy();  // kit objects go while the kit is up
    RWLayer::TearDown();
    // Null puts the default roots back, so a later test finds the bundled data again.
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
  }
  // The level name is used twice, as folder and as file: "lvl" gives levels/lvl/lvl.wad, the place
  // initialize looks for when given the bare name.
  void writeWad(const Bytes& bytes, const std::string& level = "lvl") {
    m_tree.write("levels/" + level + "/" + level + ".wad", bytes);
  }
  // Loads the package; answers initialize's result and keeps the output.
  bool load(const std::string& level = "lvl") {
    // Googletest allows one capture of stdout at a time, so this helper must not be called while a
    // test is capturing itself.
    testing::internal::CaptureStdout();
    const bool ok = m_wad.initialize(ZGString(level.c_str()));
    m_output = testing::internal::GetCapturedStdout();
    return ok;
  }
  // The smallest valid model: a clump without geometry, and so without atomics.
  static Bytes model() { return kitbytes::clump({}); }

  wadfix::TempTree m_tree;
  RWWad m_wad;
  std::string m_output;
};

// Overwrites four bytes, low byte first, and does not grow the buffer, so at + 4 must lie within
// it. 1001 is stored as E9 03 00 00.
void put32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// One 4-byte entry for each record, so record 2's length is at 24 + 8 = 32. The length counts the
// record's own 32-byte header.
constexpr size_t kLengths = 24;  // resourceLengthArray in the header
// Where record 0 begins. Within a record the kind is at +0, the 24-byte name at +4, the data
// length at +28 and the data at +32, so record 0's name starts at 8028 and its length at 8052.
constexpr size_t kBody = 8024;

TEST_F(RWWadTest, AnEmptyPackageLoadsNothingAndEveryLookUpMisses) {
  writeWad(wadfix::expectedWad({}));
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfBatches(), 0);
  EXPECT_EQ(m_wad.getResource(ZGString("crate")), nullptr);
  // A marker value that shows which look-ups write the length on a miss: the saved-model one
  // leaves it alone, the zone collision one sets it to 0.
  unsigned int length = 77;
  EXPECT_EQ(m_wad.getDffResource(ZGString("explode"), &length), nullptr);
  EXPECT_EQ(length, 77u);
  EXPECT_EQ(m_wad.getLevelCollision(ZGString("dreskflr_z1"), &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(m_wad.nukeLevelCollision(ZGString("dreskflr_z1")));
  ZGString table("mipmaptable.txt");
  EXPECT_EQ(m_wad.getTable(table), nullptr);
  EXPECT_EQ(numberSavedDffs, 25);
  EXPECT_STREQ(DffsSave[0], "explode");
  EXPECT_STREQ(DffsSave[24], "pg_box_m");
}

TEST_F(RWWadTest, BatchesGatherWholeRecordsBelowTheWorkBuffer) {
  // Two zone collision files whose records add up to exactly the work
  // buffer's size: the second starts a batch of its own. One byte less and
  // both come in one read.
  const uint32_t first = 3000000;
  struct Case {
    uint32_t second;
    // Each 32 is a record header. The first record takes 3000032 bytes; the second, with its
    // header, fills the rest exactly or stays one byte short. A batch must stay below the buffer
    // size, so an exact fit already splits.
    int batches;
  } cases[] = {{RWWad::kWorkBufferSize - (32 + first) - 32, 2}, {RWWad::kWorkBufferSize - (32 + first) - 33, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batches);
    writeWad(wadfix::expectedWad({{wadfix::kCollisionL, "a", wadfix::patternBytes(first, 1)},
                                  {wadfix::kCollisionL, "b", wadfix::patternBytes(c.second, 2)}}));
    RWWad wad;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wad.initialize(ZGString("lvl")));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(wad.getNumberOfBatches(), c.batches);
    unsigned int length = 0;
    const unsigned char* b = wad.getLevelCollision(ZGString("b"), &length);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(length, c.second);
    // The two records use different pattern seeds, so a pointer into the first record's data would
    // fail here.
    EXPECT_EQ(Bytes(b, b + 16), Bytes(wadfix::patternBytes(16, 2)));
  }
}

TEST_F(RWWadTest, SavedModelsKeepTheirSpellingAndTheFirstOfANameIsFound) {
  // Two models of the same name must be told apart, so this one carries a geometry and the plain
  // model() does not.
  Bytes withFrame = kitbytes::clump({kitbytes::Geometry{}});
  writeWad(wadfix::expectedWad({{wadfix::kObject, "Explode", model()},
                                {wadfix::kObject, "crate", withFrame},
                                {wadfix::kObject, "crate", model()},
                                {wadfix::kCharacter, "nomodel", wadfix::textBytes("no clump here")}}));
  ASSERT_TRUE(load());
  // Loaded models are filed under the lower-cased name and the look-up does not fold case, so the
  // package's own spelling misses here. The saved byte copies below work the other way round.
  EXPECT_NE(m_wad.getResource(ZGString("explode")), nullptr);
  EXPECT_EQ(m_wad.getResource(ZGString("Explode")), nullptr);
  unsigned int length = 0;
  const unsigned char* bytes = m_wad.getDffResource(ZGString("Explode"), &length);
  ASSERT_NE(bytes, nullptr);
  // The copy holds the model data alone, without the 32-byte record header.
  EXPECT_EQ(length, model().size());
  EXPECT_EQ(Bytes(bytes, bytes + length), model());
  EXPECT_EQ(m_wad.getDffResource(ZGString("explode"), &length), nullptr);
  // The first "crate" has an atomic, the second none.
  EXPECT_EQ(RpClumpGetNumAtomics(m_wad.getResource(ZGString("crate"))), 1);
  EXPECT_EQ(m_wad.getResource(ZGString("nomodel")), nullptr);
  // The count goes by records and not by usable models: the second "crate" and the record without
  // a clump both count.
  EXPECT_EQ(m_wad.getNumberOfResources(), 4u);
}

TEST_F(RWWadTest, PastThirtySavedCopiesCopyingStopsAndTheModelsStillLoad) {
  // The list of names to save has 25 entries, so repeating one name is the way past 30 copies.
  // Each record is copied, duplicates included.
  std::vector<Record> records(31, Record{wadfix::kObject, "explode", model()});
  writeWad(wadfix::expectedWad(records));
  ASSERT_TRUE(load());
  // Running out of room for copies is reported but does not fail the load: record 31 is still
  // counted as a resource.
  EXPECT_EQ(m_wad.getNumberOfSavedDffs(), 30);
  EXPECT_EQ(m_wad.getNumberOfResources(), 31u);
  EXPECT_NE(m_output.find("Error : Too many saved dffs\n"), std::string::npos);
}

TEST_F(RWWadTest, TablesZoneCollisionsAndAnimationsAreServedByName) {
  const Bytes dma = kitbytes::dmorphAnimation({{{0, 1, 0.5f, 0}}});
  Bytes wad = wadfix::expectedWad({{wadfix::kTable, "mipmaptable.txt", wadfix::textBytes("floor -1.0\n")},
                                {wadfix::kTable, "notes.txt", wadfix::textBytes("x")},
                                {wadfix::kCollisionL, "dreskflr_z1", wadfix::patternBytes(40, 3)},
                                {wadfix::kAnimation, "Walk", wadfix::skaBytes(3)},
                                {wadfix::kFacialAnim, "blink", dma},
                                {wadfix::kObject, "odd", wadfix::textBytes("skipped")},
                                {wadfix::kObject, "after", model()}});
  // Record 5 becomes a kind the reader does not take.
  size_t at = kBody;
  // Adds up the lengths of records 0 to 4 to reach record 5. Reading the two low bytes is enough
  // because these records are all shorter than 65536 bytes.
  for (int i = 0; i < 5; ++i) at += wad[kLengths + 4 * i] | (wad[kLengths + 4 * i + 1] << 8);
  wad[at] = 99;
  writeWad(wad);
  ASSERT_TRUE(load());
  // "notes.txt" is not a table name the reader knows. It is reported and passed over, and the
  // package still loads.
  EXPECT_NE(m_output.find("Error - Invalid table name!\n"), std::string::npos);
  EXPECT_NE(m_output.find("Error : resource type not found\n"), std::string::npos);
  EXPECT_NE(m_wad.getResource(ZGString("after")), nullptr);  // the walk went on

  // getTable lower-cases the caller's string in place, which is why it is given a named variable
  // and why the variable itself is compared afterwards.
  ZGString mixed("MipMapTable.TXT");
  const unsigned char* table = m_wad.getTable(mixed);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(table), "floor -1.0\n");
  EXPECT_EQ(mixed, "mipmaptable.txt");
  // A table name the reader knows but the package lacks answers null. An unknown name asserts
  // instead, as LookUpMissesThatAssert shows.
  ZGString uv("uvtable.txt");
  EXPECT_EQ(m_wad.getTable(uv), nullptr);

  unsigned int length = 0;
  EXPECT_NE(m_wad.getLevelCollision(ZGString("dreskflr_z1"), &length), nullptr);
  EXPECT_EQ(length, 40u);
  EXPECT_TRUE(m_wad.nukeLevelCollision(ZGString("dreskflr_z1")));
  // Cleared first, so that the 40 below must have been written by the call and is not left over.
  length = 0;
  EXPECT_EQ(m_wad.getLevelCollision(ZGString("dreskflr_z1"), &length), nullptr);
  EXPECT_EQ(length, 40u);  // still known: the old length
  // False means there was no such entry.
  EXPECT_FALSE(m_wad.nukeLevelCollision(ZGString("unknown")));

  Animation* walk = m_wad.getAnimation(ZGString("walk"));
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->getName(), "walk");
  // The key frames come back untyped, so the cast has to fit the kind of animation: RpSkinAnim for
  // a skeleton, RpDMorphAnimation for a face.
  const RpSkinAnim* skin = static_cast<const RpSkinAnim*>(static_cast<SkeletonAnimation*>(walk)->getpKeyFrames());
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->numFrames, 3);
  Animation* blink = m_wad.getFacialAnim(ZGString("blink"));
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(RpDMorphAnimationGetNumDMorphTargets(
                static_cast<const RpDMorphAnimation*>(static_cast<FacialAnimation*>(blink)->getpKeyFrames())),
            1u);
  // TearDown destroys the reader once more, so destroy must also cope with a reader that is
  // already empty.
  m_wad.destroy();
  EXPECT_EQ(m_wad.getResource(ZGString("after")), nullptr);
}

#ifndef ZRELEASE
// Each death statement runs in a child process, so the reader here survives and serves all three.
// The asserts are absent from ZRELEASE builds, and so is this test.
TEST_F(RWWadTest, LookUpMissesThatAssert) {
  writeWad(wadfix::expectedWad({}));
  ASSERT_TRUE(load());
  EXPECT_DEATH(m_wad.getAnimation(ZGString("walk")), "walk- Error: animation not found");
  EXPECT_DEATH(m_wad.getFacialAnim(ZGString("smile")), "smile- Error: facial not found");
  ZGString other("other.txt");
  EXPECT_DEATH(m_wad.getTable(other), "Error : text table not found");
}
#endif

// ---- the skin animation body -----------------------------------------------------------------------

constexpr int64_t kFrameCount = -1;  // the count of the frames given

// Builds an animation body: a 12-byte head of frame count, flags and duration, then 36 bytes a
// frame. A frame is eight floats (quaternion x, y, z, w, translation, time) and the offset of its
// previous frame. `offsets` needs an entry for each frame.
Bytes ska(const std::vector<std::vector<float>>& frames, const std::vector<uint32_t>& offsets,
          int64_t count = kFrameCount) {
  Bytes out;
  // A count other than -1 replaces the true one, so the head can contradict the data. Since -1 is
  // taken as the marker, the negative case uses -2.
  wadfix::put32(out, static_cast<uint32_t>(count != kFrameCount ? count : static_cast<int64_t>(frames.size())));
  wadfix::put32(out, 7);
  kitbytes::putF(out, 1.5f);
  for (size_t i = 0; i < frames.size(); ++i) {
    for (float f : frames[i]) kitbytes::putF(out, f);
    wadfix::put32(out, offsets[i]);
  }
  return out;
}

TEST_F(RWWadTest, SkinAnimationsNormaliseTheirQuaternionsAndLinkTheirFrames) {
  const std::vector<std::vector<float>> frames = {{0, 0, 0, 2, 1, 2, 3, 0.0f},
                                                  {0, 0, 0, 0, 4, 5, 6, 0.5f},
                                                  {3, 0, 4, 0, 7, 8, 9, 1.0f}};
  // The links are byte offsets from the first frame, so dividing by the frame size of 36 gives the
  // index. Here each frame names itself.
  const Bytes bytes = ska(frames, {0, 36, 72});
  RpSkinAnim* a = RWWad::createSka(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->numFrames, 3);
  EXPECT_EQ(a->flags, 7);
  EXPECT_EQ(a->duration, 1.5f);
  // (0, 0, 0, 2) -> (0, 0, 0, 1); zero stays zero; (3, 0, 4, 0) -> (0.6, 0, 0.8, 0).
  EXPECT_EQ(a->pFrames[0].q.real, 1.0f);
  // A zero quaternion has no length to divide by, so it must be left as it is and not turn into
  // NaN.
  EXPECT_EQ(a->pFrames[1].q.real, 0.0f);
  EXPECT_EQ(a->pFrames[1].q.imag.x, 0.0f);
  // The length of (3, 0, 4, 0) is 5, so 3/5 = 0.6 and 4/5 = 0.8.
  EXPECT_FLOAT_EQ(a->pFrames[2].q.imag.x, 0.6f);
  EXPECT_FLOAT_EQ(a->pFrames[2].q.imag.z, 0.8f);
  EXPECT_EQ(a->pFrames[2].t.z, 9.0f);
  EXPECT_EQ(a->pFrames[2].time, 1.0f);
  // Offsets 0, 36, 72 -> frames 0, 1, 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a->pFrames[i].prevFrame, &a->pFrames[i]);
  RWWad::destroySka(a);

  const std::vector<float> one = {0, 0, 0, 1, 0, 0, 0, 0};
  // Each body breaks one rule and must give null. With a count of 2, for example, 12 + 2 * 36 = 84
  // bytes are needed but 48 are there; offset 36 means frame 1 where only frame 0 exists.
  const Bytes bad[] = {
      ska({one}, {18}),           // not a multiple of 36
      ska({one}, {36}),           // past the last frame
      ska({one}, {0}, 2),         // more frames than the data holds
      ska({}, {}, -2),             // negative count
      Bytes(8, 0),                // shorter than the counts
  };
  for (const Bytes& b : bad) EXPECT_EQ(RWWad::createSka(b.data(), static_cast<uint32_t>(b.size())), nullptr);
  // Zero frames are valid, unlike the bodies above: the result is a real object with a null frame
  // pointer, and it still has to be destroyed.
  const Bytes empty = ska({}, {});
  RpSkinAnim* none = RWWad::createSka(empty.data(), static_cast<uint32_t>(empty.size()));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->pFrames, nullptr);
  RWWad::destroySka(none);
}

TEST_F(RWWadTest, AnAnimationThatCannotBeReadHasNoKeyFrames) {
  // Offset 5 is not a multiple of 36, so the body is refused. The package still loads and the name
  // is still found, so a caller has to check the key frames and not just the animation.
  writeWad(wadfix::expectedWad({{wadfix::kAnimation, "bad", ska({{0, 0, 0, 1, 0, 0, 0, 0}}, {5})}}));
  ASSERT_TRUE(load());
  Animation* bad = m_wad.getAnimation(ZGString("bad"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(static_cast<SkeletonAnimation*>(bad)->getpKeyFrames(), nullptr);
}

// ---- hostile packages -----------------------------------------------------------------------------

TEST_F(RWWadTest, PackagesThatBreakTheFormatAreRefusedWithALine) {
  const std::vector<Record> records = {{wadfix::kTable, "mipmaptable.txt", wadfix::textBytes("a -1\n")},
                                       {wadfix::kAnimation, "walk", wadfix::skaBytes(2)},
                                       {wadfix::kObject, "crate", model()}};
  const Bytes good = wadfix::expectedWad(records);
  // Works on a copy of the good package, so a case differs from a valid file in one field. Offsets
  // 0, 4 and 8 of the header hold the numbers of records, animations and facial animations.
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    put32At(b, at, value);
    return b;
  };
  std::vector<Record> zones;
  // One more than the 20 zones a package may hold.
  for (int i = 0; i < 21; ++i) zones.push_back({wadfix::kCollisionL, "z" + std::to_string(i), Bytes(4, 0)});
  std::vector<Record> renamed = records;
  // A name with a path in it is refused; record names must be plain.
  renamed[2].name = "../crate";
  Bytes unterminated = good;
  struct Case {
    const char* what;
    Bytes bytes;
    // The beginning of the expected message. It names the level and, where one record is to blame,
    // its index counted from 0.
    const char* line;
  } cases[] = {
      {"short file", Bytes(good.begin(), good.begin() + 8000), "Error : level package lvl: shorter than its header"},
      {"too many records", patched(0, 1001), "Error : level package lvl: more than 1000 records"},
      {"animation counts", patched(8, 3), "Error : level package lvl: more animations and facial animations"},
      {"past its count", patched(4, 0), "Error : level package lvl: record 1: more animations than the header"},
      {"too many zones", wadfix::expectedWad(zones), "Error : level package lvl: more than 20 zone collision files"},
      {"length mismatch", patched(kBody + 28, 9), "Error : level package lvl: record 0: its length does not match"},
      {"short batch", Bytes(good.begin(), good.end() - 1), "Error : level package lvl: record 0: the batch cannot be read"},
      {"huge record", patched(kLengths + 4, RWWad::kWorkBufferSize), "Error : level package lvl: record 1: longer than"},
      {"tiny record", patched(kLengths + 8, 31), "Error : level package lvl: record 2: shorter than a record header"},
      {"path name", wadfix::expectedWad(renamed), "Error : level package lvl: record 2: its name is not a plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeWad(c.bytes);
    // A new reader for each case, so nothing kept from an earlier package can affect the result.
    RWWad wad;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wad.initialize(ZGString("lvl")));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
  // A missing package answers false as well.
  RWWad missing;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(missing.initialize(ZGString("nowhere")));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error : level package nowhere: the package cannot be opened"),
            std::string::npos);

  // What came before a refused record stays served.
  writeWad(patched(4, 0));
  // A false result does not mean an empty reader: record 0 was taken in before record 1 was
  // refused.
  ASSERT_FALSE(load());
  ZGString mip("mipmaptable.txt");
  EXPECT_NE(m_wad.getTable(mip), nullptr);
  // "crate" is record 2, behind the refused one, so it was not loaded.
  EXPECT_EQ(m_wad.getResource(ZGString("crate")), nullptr);

  // A name without its terminating zero keeps 23 characters.
  const Bytes named = wadfix::expectedWad({{wadfix::kObject, "x", model()}});
  Bytes full = named;
  // Fills all 24 bytes of record 0's name, its terminating zero included. The length field right
  // behind it, at +28, is untouched.
  std::memset(full.data() + kBody + 4, 'a', 24);
  writeWad(full);
  RWWad wad;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(wad.initialize(ZGString("lvl")));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(wad.getResource(ZGString(std::string(23, 'a').c_str())), nullptr);
}

TEST_F(RWWadTest, TheWrapperOwnsOneReaderAndForwardsToIt) {
  // The wrapper is shared and outlives this test, so whatever it holds has to be given back before
  // the fixture takes the kit down.
  RWWrapper* wrapper = RWWrapper::instance();
  writeWad(wadfix::expectedWad({{wadfix::kObject, "crate", model()}}));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(wrapper->initializeWad(ZGString("lvl")));
  EXPECT_FALSE(wrapper->initializeWad(ZGString("nowhere")));  // a second call replaces the reader
  testing::internal::GetCapturedStdout();
  // The failed load has already replaced the reader: one exists, but the "crate" of the first
  // package is gone.
  ASSERT_NE(wrapper->getWad(), nullptr);
  EXPECT_EQ(wrapper->getModelResource(ZGString("crate")), nullptr);
  EXPECT_EQ(wrapper->getNumberOfZonesInWorld(), 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(wrapper->initializeWad(ZGString("lvl")));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(wrapper->getModelResource(ZGString("crate")), nullptr);
  // Drops the reader and its models while the kit is still running; TearDown looks after m_wad
  // alone.
  wrapper->destroyWad();
  EXPECT_EQ(wrapper->getWad(), nullptr);
}

}  // namespace

namespace {

// The bytes of a file of the bundled demo data.
Bytes demoFile(const std::string& relative) {
  // Null selects the bundled data and stays in force afterwards, so the caller has to set its own
  // root again before loading a package.
  host::filesSetDataRoot(nullptr);
  const std::string path = std::string(host::filesDataRoot()) + "/" + relative;
  Bytes out;
  // A file that cannot be opened gives an empty result, which the caller has to check for.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    // Held as an int so that a 0xFF byte is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return out;
}

TEST_F(RWWadTest, EntityCollisionContainersServeTheirVolumesByName) {
  const Bytes quimble = demoFile("char/quimble/quimble.ceb");
  ASSERT_FALSE(quimble.empty());
  // demoFile left the root on the bundled data; without this the package written below would not
  // be found.
  host::filesSetDataRoot(m_tree.root().c_str());
  writeWad(wadfix::expectedWad({{wadfix::kCollision, "Quimble", quimble},
                                {wadfix::kCollision, "broken", wadfix::textBytes("not a collision file")}}));
  ASSERT_TRUE(load());
  // The unreadable container is counted too, though its look-up further down answers null.
  EXPECT_EQ(m_wad.getNumberOfCollisions(), 2u);
  EXPECT_NE(m_wad.getEntityCollision(ZGString("quimble")), nullptr);
  // One container serves both the entity volume and the trigger volume under the same name.
  EXPECT_NE(m_wad.getEntityTriggerCollision(ZGString("quimble")), nullptr);
  EXPECT_EQ(m_wad.getEntityCollision(ZGString("Quimble")), nullptr);  // stored lower-cased
  EXPECT_EQ(m_wad.getEntityCollision(ZGString("broken")), nullptr);
  EXPECT_EQ(m_wad.getEntityTriggerCollision(ZGString("crate")), nullptr);
}

}  // namespace
