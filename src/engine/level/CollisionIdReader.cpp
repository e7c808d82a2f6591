#include "CollisionIdReader.h"

#include <cstddef>

#include "StreamReader.h"
#include "ZStdLib.h"

namespace {

struct Keyword {
  const char* text;
  eCollisionIdType id;
};

struct Tag {
  int tag;
  eCollisionIdType id;
};

// The tables of the contexts, text keywords and binary tags.
const Keyword kTopKeywords[] = {
    {"VERTEXLIST", eCollVertexList},      {"PLANARLIST", eCollPlanarPrimitiveList},
    {"OCTNODE", eCollOctNode},            {"CSPHERE", eCollSphere},
    {"CAABBOX", eCollAABBox},             {"CORIENTEDBBOX", eCollOrientedBBox},
    {"TSPHERE", eCollTSphere},            {"OCTNODECOUNT", eCollOctNodeCount},
    {"CTRICOUNT", eCollCTriCount},        {"CQUADCOUNT", eCollCQuadCount},
    {"CLEAFCOUNT", eCollLeafNodeCount},
};
const Tag kTopTags[] = {
    {1, eCollVertexList},   {9, eCollPlanarPrimitiveList}, {3, eCollOctNode},     {8, eCollSphere},
    {6, eCollAABBox},       {7, eCollOrientedBBox},        {11, eCollTSphere},    {200, eCollOctNodeCount},
    {201, eCollCTriCount},  {202, eCollCQuadCount},        {203, eCollLeafNodeCount},
};

const Keyword kVertexKeywords[] = {{"CVTX", eCollVertex}};
const Tag kVertexTags[] = {{2, eCollVertex}};

const Keyword kPlanarKeywords[] = {{"CTRI", eCollTri}, {"CQUAD", eCollQuad}};
const Tag kPlanarTags[] = {{5, eCollTri}, {4, eCollQuad}};

const Keyword kSphereKeywords[] = {
    {"POS", eCollPosition}, {"RADIUS", eCollRadius},           {"PROPERTIES", eCollProperties},
    {"CSPHERE", eCollSphere}, {"CAABBOX", eCollAABBox},        {"CORIENTEDBBOX", eCollOrientedBBox},
    {"CTRI", eCollTri},
};
const Tag kSphereTags[] = {
    {103, eCollPosition}, {801, eCollRadius}, {601, eCollProperties}, {8, eCollSphere},
    {6, eCollAABBox},     {7, eCollOrientedBBox}, {5, eCollTri},
};

const Keyword kBoxKeywords[] = {
    {"MIN", eCollMin},        {"MAX", eCollMax},          {"PROPERTIES", eCollProperties},
    {"CSPHERE", eCollSphere}, {"CAABBOX", eCollAABBox},   {"CORIENTEDBBOX", eCollOrientedBBox},
    {"CTRI", eCollTri},
};
const Tag kBoxTags[] = {
    {101, eCollMin}, {102, eCollMax}, {601, eCollProperties}, {8, eCollSphere},
    {6, eCollAABBox}, {7, eCollOrientedBBox}, {5, eCollTri},
};

const Keyword kNodeKeywords[] = {
    {"MIN", eCollMin},         {"MAX", eCollMax},        {"CENTER", eCollPosition}, {"OCTNODE", eCollOctNode},
    {"CPLANARINDEX", eCollPlanarIndex}, {"ROOT", eCollOctNodeType}, {"LUF", eCollOctNodeType},
    {"RUF", eCollOctNodeType}, {"LDF", eCollOctNodeType}, {"RDF", eCollOctNodeType}, {"LUB", eCollOctNodeType},
    {"RUB", eCollOctNodeType}, {"LDB", eCollOctNodeType}, {"RDB", eCollOctNodeType},
};
const Tag kNodeTags[] = {
    {101, eCollMin}, {102, eCollMax}, {311, eCollPosition}, {3, eCollOctNode}, {10, eCollPlanarIndex},
    {301, eCollOctNodeType}, {302, eCollOctNodeType}, {303, eCollOctNodeType}, {304, eCollOctNodeType},
    {305, eCollOctNodeType}, {306, eCollOctNodeType}, {307, eCollOctNodeType}, {308, eCollOctNodeType},
    {309, eCollOctNodeType},
};

const Keyword kOrientedKeywords[] = {
    {"TRANSFORM", eCollMatrix}, {"PROPERTIES", eCollProperties}, {"CSPHERE", eCollSphere},
    {"CAABBOX", eCollAABBox},   {"CORIENTEDBBOX", eCollOrientedBBox}, {"CTRI", eCollTri},
};
const Tag kOrientedTags[] = {
    {701, eCollMatrix}, {601, eCollProperties}, {8, eCollSphere}, {6, eCollAABBox}, {7, eCollOrientedBBox},
    {5, eCollTri},
};

template <std::size_t N>
eCollisionIdType lookUp(const Keyword (&table)[N], const char* text, eCollisionIdType otherwise) {
  for (const Keyword& k : table) {
    if (zstrcmp(k.text, text) == 0) return k.id;
  }
  return otherwise;
}

template <std::size_t N>
eCollisionIdType lookUp(const Tag (&table)[N], int tag, eCollisionIdType otherwise) {
  for (const Tag& t : table) {
    if (t.tag == tag) return t.id;
  }
  return otherwise;
}

// A context inside a section, text form: "}" ends it.
template <std::size_t N>
eCollisionIdType readText(StreamReader& reader, const Keyword (&table)[N]) {
  char* text = nullptr;
  if (!reader.getIdentifier(text) || !text) return eCollBogus;
  if (text[0] == '}') return eCollEndSection;
  return lookUp(table, text, eCollBogus);
}

// A context inside a section, binary form: the section's end first.
template <std::size_t N>
eCollisionIdType readTag(StreamReader& reader, const Tag (&table)[N]) {
  if (reader.getEndSection()) return eCollEndSection;
  int tag;
  if (!reader.getInt(tag)) return eCollBogus;
  return lookUp(table, tag, eCollBogus);
}

}  // namespace

CollisionIdReader::~CollisionIdReader() {}

// ---- text ------------------------------------------------------------------------------------

eCollisionIdType CollisionAsciiIdReader::readCollisionIdentifier(StreamReader& reader) {
  char* text = nullptr;
  if (!reader.getIdentifier(text) || !text) return eCollFileEnd;
  return lookUp(kTopKeywords, text, eCollFileEnd);
}

eCollisionIdType CollisionAsciiIdReader::readCollisionVertexListIdentifier(StreamReader& reader) {
  return readText(reader, kVertexKeywords);
}
eCollisionIdType CollisionAsciiIdReader::readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) {
  return readText(reader, kPlanarKeywords);
}
eCollisionIdType CollisionAsciiIdReader::readCollisionSphereIdentifier(StreamReader& reader) {
  return readText(reader, kSphereKeywords);
}
eCollisionIdType CollisionAsciiIdReader::readCollisionAABBoxIdentifier(StreamReader& reader) {
  return readText(reader, kBoxKeywords);
}
eCollisionIdType CollisionAsciiIdReader::readCollisionOctNodeIdentifier(StreamReader& reader) {
  return readText(reader, kNodeKeywords);
}
eCollisionIdType CollisionAsciiIdReader::readCollisionOrientedBBoxIdentifier(StreamReader& reader) {
  return readText(reader, kOrientedKeywords);
}

// ---- binary ----------------------------------------------------------------------------------

eCollisionIdType CollisionBinaryIdReader::readCollisionIdentifier(StreamReader& reader) {
  int tag;
  if (!reader.getInt(tag)) return eCollFileEnd;
  return lookUp(kTopTags, tag, eCollFileEnd);
}

eCollisionIdType CollisionBinaryIdReader::readCollisionVertexListIdentifier(StreamReader& reader) {
  return readTag(reader, kVertexTags);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) {
  return readTag(reader, kPlanarTags);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionSphereIdentifier(StreamReader& reader) {
  return readTag(reader, kSphereTags);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionAABBoxIdentifier(StreamReader& reader) {
  return readTag(reader, kBoxTags);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionOctNodeIdentifier(StreamReader& reader) {
  return readTag(reader, kNodeTags);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionOrientedBBoxIdentifier(StreamReader& reader) {
  return readTag(reader, kOrientedTags);
}
