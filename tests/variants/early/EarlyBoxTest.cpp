// The oldest build's axis-aligned box (its sphere test, emptying, maximum
// corner and validity) and its box record in a tagged collision file, with
// that build's identifier numbers and tags. The files are written byte by
// byte here from the format: tags and values are 4 bytes little-endian, a
// section is a byte count and a body of that many bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "CollisionBoxAxisAligned.h"
#include "CollisionContainer.h"
#include "CollisionIdReader.h"
#include "CollisionLoader.h"
#include "CollisionSphere.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "StreamReaderBinary.h"
#include "ZMemoryArchive.h"

namespace {

// ---- the box ---------------------------------------------------------------------------------

// The box x -1..1, y -1..1, z -1..1.
void unitBox(CollisionBoxAxisAligned& box) { box.setSides(1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f); }

// The rows with whole-number centres turn on exact equality: x 3 less the right side 1 gives 2,
// the radius, with no rounding. The "inside" row has its centre 0.5 from the nearest face and a
// radius of 0.01, so it hits only if the box counts as solid, not as a shell.
TEST(EarlyBox, SphereTestMeasuresTheDistanceToTheBox) {
  struct Case {
    const char* what;
    ZVec3 centre;
    float radius;
    bool hit;
  } cases[] = {
      {"one radius outside a face: touching counts", ZVec3(3.0f, 0.0f, 0.0f), 2.0f, true},
      {"a hair further", ZVec3(3.01f, 0.0f, 0.0f), 2.0f, false},
      {"one radius below the bottom", ZVec3(0.5f, -3.0f, 0.0f), 2.0f, true},
      {"one radius behind the back", ZVec3(0.0f, 0.0f, 3.0f), 2.0f, true},
      // Off an edge: the distance is sqrt(2) = 1.414, more than the radius,
      // though the box widened by the radius holds the centre.
      {"off an edge, out of reach", ZVec3(2.0f, 2.0f, 0.0f), 1.2f, false},
      {"off an edge, in reach", ZVec3(2.0f, 2.0f, 0.0f), 1.5f, true},
      // Off a corner: sqrt(3) = 1.732.
      {"off a corner, out of reach", ZVec3(-2.0f, 2.0f, -2.0f), 1.7f, false},
      {"off a corner, in reach", ZVec3(-2.0f, 2.0f, -2.0f), 1.75f, true},
      {"inside", ZVec3(0.25f, 0.0f, -0.5f), 0.01f, true},
  };
  CollisionBoxAxisAligned box;
  unitBox(box);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionSphere sphere;
    sphere.setPosition(c.centre);
    sphere.setRadius(c.radius);
    EXPECT_EQ(box.isIntersecting(sphere), c.hit);
  }
}

TEST(EarlyBox, AnEmptiedBoxKeepsItsSidesButNeverIntersectsNorIsValid) {
  CollisionBoxAxisAligned box;
  // The arguments run top, bottom, left, right, front, back, so the maximum corner (right, top,
  // back) comes out as (4, 5, 7).
  box.setSides(5.0f, -2.0f, -3.0f, 4.0f, -6.0f, 7.0f);
  ASSERT_TRUE(box.isValid());
  const ZVec3 max = box.getMax();
  EXPECT_EQ(max.x, 4.0f);
  EXPECT_EQ(max.y, 5.0f);
  EXPECT_EQ(max.z, 7.0f);
  // The corner read back below is unchanged after this call, so a caller can't tell an emptied box
  // from getMax and has to ask isValid.
  box.emptyBox();
  EXPECT_FALSE(box.isValid());
  CollisionSphere round;  // round the whole box
  // This is the box's own centre, for example x = (-3 + 4) / 2 = 0.5. With radius 100 the sphere
  // holds the whole box, so a miss can come only from the emptying.
  round.setPosition(ZVec3(0.5f, 1.5f, 0.5f));
  round.setRadius(100.0f);
  EXPECT_FALSE(box.isIntersecting(round));
  const ZVec3 kept = box.getMax();
  EXPECT_EQ(kept.x, 4.0f);
  EXPECT_EQ(kept.y, 5.0f);
  EXPECT_EQ(kept.z, 7.0f);
}

// The comparison is strict: equal sides give an axis no extent, so a point is invalid, while one
// axis in order is enough even when the other two are flat.
TEST(EarlyBox, OneAxisWithExtentMakesABoxValid) {
  struct Case {
    const char* what;
    float top, bottom, left, right, front, back;
    bool valid;
  } cases[] = {
      {"flat: left < right only", 0, 0, -1, 1, 0, 0, true},
      {"flat: bottom < top only", 1, -1, 0, 0, 0, 0, true},
      {"flat: front < back only", 0, 0, 0, 0, 2, 3, true},
      {"a point", 0, 0, 0, 0, 0, 0, false},
      {"turned inside out on x, flat on y and z", 0, 0, 1, -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionBoxAxisAligned box;
    box.setSides(c.top, c.bottom, c.left, c.right, c.front, c.back);
    EXPECT_EQ(box.isValid(), c.valid);
  }
}

// ---- identifiers and tags -------------------------------------------------------------------

TEST(EarlyCollisionIds, TheBuildsNumbers) {
  // The 15 rows pin these numbers alone; 3, 4, 7 to 10, 13 and 14 have no row here, so a change to
  // those would pass unnoticed.
  struct {
    eCollisionIdType id;
    int number;
  } numbers[] = {{eCollBogus, 0},       {eCollFileEnd, 1},      {eCollVertexList, 2},  {eCollTri, 5},
                 {eCollQuad, 6},        {eCollLeafNodeCount, 11}, {eCollSphere, 12},   {eCollAABBox, 15},
                 {eCollOrientedBBox, 16}, {eCollPosition, 17},  {eCollMin, 18},        {eCollMax, 19},
                 {eCollRadius, 20},     {eCollMatrix, 21},      {eCollEndSection, 22}};
  for (const auto& n : numbers) EXPECT_EQ(static_cast<int>(n.id), n.number);
}

// A tag is the number stored in the file and differs from the identifier's own number: tag 6 gives
// eCollAABBox, which is 15, and tag 101 gives eCollMin, which is 18. Tags 601 and 999 give
// eCollBogus, the same value passed in as the second argument.
TEST(EarlyCollisionIds, BoxRecordTags) {
  struct {
    int tag;
    eCollisionIdType id;
  } tags[] = {{101, eCollMin},   {102, eCollMax},         {6, eCollAABBox}, {5, eCollTri},
              {7, eCollOrientedBBox}, {8, eCollSphere},   {601, eCollBogus}, {999, eCollBogus}};
  for (const auto& t : tags) {
    SCOPED_TRACE(t.tag);
    EXPECT_EQ(CollisionBinaryIdReader::boxTag(t.tag, eCollBogus), t.id);
  }
  // No trigger sphere at the top level: its tag ends the file.
  EXPECT_EQ(CollisionBinaryIdReader::topTag(11, eCollFileEnd), eCollFileEnd);
  // The same second argument with a tag that is known at the top level shows that eCollFileEnd is
  // not simply returned for everything.
  EXPECT_EQ(CollisionBinaryIdReader::topTag(6, eCollFileEnd), eCollAABBox);
}

// ---- the box record -------------------------------------------------------------------------

// A tagged file, written a word at a time.
class Bytes {
 public:
  // Appends one bare word, so it also serves for plain values that follow a tag, as in the
  // properties entry below. Returning the object lets a record be written as one chain.
  Bytes& tag(std::uint32_t value) {
    word(value);
    return *this;
  }
  // Writes neither a tag nor a count, so the caller must put the tag first and supply as many
  // values as the record wants.
  Bytes& floats(std::initializer_list<float> values) {
    for (float f : values) {
      std::uint32_t bits;
      // Copies the bit pattern; a cast to an integer would convert the value instead, turning 0.5
      // into 0.
      std::memcpy(&bits, &f, 4);
      word(bits);
    }
    return *this;
  }
  // A section holding `body`.
  Bytes& section(const Bytes& body) {
    // The count covers the body alone, not the tag or the count itself: a minMax body is 2 * (4 +
    // 12) = 32 bytes. The body must be a different object, because this word is appended to
    // m_bytes before the body's bytes are copied.
    word(static_cast<std::uint32_t>(body.m_bytes.size()));
    m_bytes.insert(m_bytes.end(), body.m_bytes.begin(), body.m_bytes.end());
    return *this;
  }
  const std::string& str() const { return m_bytes; }

 private:
  void word(std::uint32_t v) {
    // Shifting takes the low byte first whatever the host's byte order, so 601 (0x259) is written
    // as 59 02 00 00 in hex.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  std::string m_bytes;
};

// These are file tags, kept as plain numbers so that the test files do not depend on the loader's
// own tables.
constexpr std::uint32_t kBox = 6, kSphere = 8, kOriented = 7, kMin = 101, kMax = 102, kPos = 103,
                        kRadius = 801, kProperties = 601, kTrigger = 11;

Bytes minMax(std::initializer_list<float> lo, std::initializer_list<float> hi) {
  Bytes b;
  b.tag(kMin).floats(lo).tag(kMax).floats(hi);
  return b;
}

// Reads the bytes into the container and returns the loader's verdict. What was printed goes to
// the optional string, which is how the failure test sees the message. The buffer is gone once
// this returns, while callers go on to inspect the container.
bool load(CollisionContainer& container, const std::string& data, std::string* printed = nullptr) {
  std::vector<char> buffer(data.begin(), data.end());
  // The extra zero lies beyond the size handed to the archive. It also keeps the buffer from being
  // empty when there is no data.
  buffer.push_back(0);
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(data.size()));
  CollisionLoader loader;
  // Only one capture of stdout can be open at a time in GoogleTest, so it has to be closed before
  // anything returns from here.
  testing::internal::CaptureStdout();
  const bool loaded = container.loadFromArchive(&archive, &loader);
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return loaded;
}

void expectSides(const CollisionBoxAxisAligned& box, const ZVec3& lo, const ZVec3& hi) {
  const ZVec3 min = box.getMin(), max = box.getMax();
  EXPECT_FLOAT_EQ(min.x, lo.x);
  EXPECT_FLOAT_EQ(min.y, lo.y);
  EXPECT_FLOAT_EQ(min.z, lo.z);
  EXPECT_FLOAT_EQ(max.x, hi.x);
  EXPECT_FLOAT_EQ(max.y, hi.y);
  EXPECT_FLOAT_EQ(max.z, hi.z);
}

// No end tag is written: the record stops where its section's 32 bytes run out.
TEST(EarlyBoxRecord, MinMaxAndEndGiveTheSixSides) {
  Bytes file;
  file.tag(kBox).section(minMax({-50, 0, -25}, {50, 100, 75}));
  CollisionContainer container;
  ASSERT_TRUE(load(container, file.str()));
  // The cast gives null for a missing primitive as well as for one of another type, so the check
  // after it must stop the test before the box is used.
  auto* box = dynamic_cast<CollisionBoxAxisAligned*>(container.getCollisionPrimitive());
  ASSERT_NE(box, nullptr);
  expectSides(*box, ZVec3(-50, 0, -25), ZVec3(50, 100, 75));
  EXPECT_TRUE(box->isValid());
}

TEST(EarlyBoxRecord, ANestedBoxIsAPlainPrimitiveOfItsParent) {
  Bytes inner = minMax({0, 0, 0}, {10, 20, 30});
  Bytes outer = minMax({-100, -100, -100}, {100, 100, 100});
  // The nested box sits inside the outer section, whose count therefore includes it: 32 for the
  // sides, 8 for tag and count, 32 for the inner body, 72 in all.
  outer.tag(kBox).section(inner);
  Bytes file;
  file.tag(kBox).section(outer);
  CollisionContainer container;
  ASSERT_TRUE(load(container, file.str()));
  auto* box = dynamic_cast<CollisionBoxAxisAligned*>(container.getCollisionPrimitive());
  ASSERT_NE(box, nullptr);
  expectSides(*box, ZVec3(-100, -100, -100), ZVec3(100, 100, 100));
  // A nested box goes to the primitive list and does not count as a child, unlike the oriented box
  // in the lamp's sphere further down.
  EXPECT_FALSE(box->hasChildren());
  ASSERT_NE(box->getPrimitiveList(), nullptr);
  ASSERT_EQ(box->getPrimitiveList()->getNumItems(), 1);
  auto* nested = dynamic_cast<CollisionBoxAxisAligned*>(box->getCurrentPrimitive());
  ASSERT_NE(nested, nullptr);
  expectSides(*nested, ZVec3(0, 0, 0), ZVec3(10, 20, 30));
}

TEST(EarlyBoxRecord, WhatTheRecordDoesNotTakeFailsIt) {
  Bytes onlyMin;
  onlyMin.tag(kMin).floats({0, 0, 0});
  Bytes onlyMax;
  onlyMax.tag(kMax).floats({1, 1, 1});
  Bytes withProperties = minMax({0, 0, 0}, {1, 1, 1});
  withProperties.tag(kProperties).tag(16);
  Bytes sphereBody;
  sphereBody.tag(kPos).floats({0, 0, 0}).tag(kRadius).floats({1});
  // The sphere's body has the same form that loads at the top level in
  // ATriggerSphereTagEndsTheFile, so what fails here is its place inside a box. boxTag knows tags
  // 7 and 8, yet the record still refuses them.
  Bytes withSphere = minMax({0, 0, 0}, {1, 1, 1});
  withSphere.tag(kSphere).section(sphereBody);
  Bytes withOriented = minMax({0, 0, 0}, {1, 1, 1});
  withOriented.tag(kOriented).section(Bytes());
  Bytes cutFloat;
  // Two floats where MIN needs three; the section ends after 12 bytes.
  cutFloat.tag(kMin).floats({0, 0});
  Bytes innerWithoutMax;
  innerWithoutMax.tag(kMin).floats({0, 0, 0});
  // The outer box has both sides, so this row shows that a failure in a nested box fails the whole
  // load.
  Bytes nestedBad = minMax({0, 0, 0}, {1, 1, 1});
  nestedBad.tag(kBox).section(innerWithoutMax);
  struct Case {
    const char* what;
    Bytes body;
    bool line;  // the missing-side line is printed
  } cases[] = {
      {"no MAX", onlyMin, true},
      {"no MIN", onlyMax, true},
      {"nothing", Bytes(), true},
      {"a properties entry", withProperties, false},
      {"a sphere inside", withSphere, false},
      {"an oriented box inside", withOriented, false},
      {"a float cut short", cutFloat, false},
      {"a nested box without MAX", nestedBad, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file;
    file.tag(kBox).section(c.body);
    CollisionContainer container;
    std::string printed;
    EXPECT_FALSE(load(container, file.str(), &printed));
    // A failed load leaves no half-read box behind in the container.
    EXPECT_EQ(container.getCollisionPrimitive(), nullptr);
    // Comparing with c.line checks both ways: the message must appear for a missing side and must
    // be absent when the record fails for another reason.
    EXPECT_EQ(printed.find("a box's MIN is missing or above its MAX") != std::string::npos, c.line) << printed;
  }
}

// The refusal comes from the null parent; the reader is given no data to read.
TEST(EarlyBoxRecord, NoParentNoRead) {
  CollisionLoader loader;
  StreamReaderBinary reader;
  QuimblesLevelLoaderComponentFactory factory;
  EXPECT_FALSE(loader.readCollisionAxisAlignedBoundingBox(reader, factory, nullptr));
}

TEST(EarlyBoxRecord, ATriggerSphereTagEndsTheFile) {
  Bytes sphereBody;
  sphereBody.tag(kPos).floats({0, 50, 0}).tag(kRadius).floats({50});
  Bytes file;
  // The second section is well formed, yet the load succeeds without a trigger volume: tag 11
  // reads as the end of the file, so what follows it is ignored.
  file.tag(kSphere).section(sphereBody).tag(kTrigger).section(sphereBody);
  CollisionContainer container;
  ASSERT_TRUE(load(container, file.str()));
  EXPECT_NE(container.getCollisionPrimitive(), nullptr);
  EXPECT_EQ(container.getTriggerVolume(), nullptr);
}

// The demo's entity collision files in this build's form (the overlay) read;
// the demo's own crate, whose box carries a properties entry, does not.
std::string fileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, the same as an empty file, so callers that
  // need to tell a missing file from a bad one check for that first.
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

TEST(EarlyBoxRecord, TheOverlaysEntityFilesRead) {
  // The path macro is joined directly to names that start with a slash.
  const std::string overlay = QUIMBLES_VARIANT_DATA;
  {
    CollisionContainer crate;
    const std::string bytes = fileBytes(overlay + "/object/crate/crate.ceb");
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(load(crate, bytes));
    auto* box = dynamic_cast<CollisionBoxAxisAligned*>(crate.getCollisionPrimitive());
    ASSERT_NE(box, nullptr);
    expectSides(*box, ZVec3(-50, 0, -50), ZVec3(50, 100, 50));
    ASSERT_NE(box->getPrimitiveList(), nullptr);
    EXPECT_EQ(box->getPrimitiveList()->getNumItems(), 2);  // the top's two triangles
  }
  {
    CollisionContainer lamp;
    ASSERT_TRUE(load(lamp, fileBytes(overlay + "/object/lamp/lamp.ceb")));
    auto* sphere = dynamic_cast<CollisionSphere*>(lamp.getCollisionPrimitive());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getRadius(), 60.0f);
    EXPECT_TRUE(sphere->hasChildren());  // the post, an oriented box
  }
  {
    CollisionContainer quimble;
    ASSERT_TRUE(load(quimble, fileBytes(overlay + "/char/quimble/quimble.ceb")));
    ASSERT_NE(quimble.getCollisionPrimitive(), nullptr);
    EXPECT_EQ(quimble.getTriggerVolume(), nullptr);
  }
  CollisionContainer demoCrate;
  const std::string demo = fileBytes(std::string(QUIMBLES_DEMO_DATA) + "/object/crate/crate.ceb");
  // Without this check a missing demo file could pass for the expected refusal below.
  ASSERT_FALSE(demo.empty());
  EXPECT_FALSE(load(demoCrate, demo));
}

}  // namespace
