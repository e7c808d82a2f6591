/*
 * Translates the words or tags of a collision stream into one set of identifiers, so that a loader
 * can follow the same grammar in both forms. The text reader looks each token up in a keyword
 * table of the current context; the binary reader passes each integer to the tag function of that
 * context. The readers keep no state of their own: the position lies in the stream reader, and the
 * caller picks the method that fits the section it is in.
 */
#include "CollisionIdReader.h"

#include <cstddef>

#include "StreamReader.h"
#include "ZStdLib.h"

namespace {

// One table row. The tables are constant and hold string literals, so the pointers stay valid for
// the whole run.
struct Keyword {
  const char* text;
  eCollisionIdType id;
};

// The keywords of the contexts (the binary tags are in the header).
const Keyword kTopKeywords[] = {
    {"VERTEXLIST", eCollVertexList},      {"PLANARLIST", eCollPlanarPrimitiveList},
    {"OCTNODE", eCollOctNode},            {"CSPHERE", eCollSphere},
    {"CAABBOX", eCollAABBox},             {"CORIENTEDBBOX", eCollOrientedBBox},
    {"TSPHERE", eCollTSphere},            {"OCTNODECOUNT", eCollOctNodeCount},
    {"CTRICOUNT", eCollCTriCount},        {"CQUADCOUNT", eCollCQuadCount},
    {"CLEAFCOUNT", eCollLeafNodeCount},
};

const Keyword kVertexKeywords[] = {{"CVTX", eCollVertex}};

const Keyword kPlanarKeywords[] = {{"CTRI", eCollTri}, {"CQUAD", eCollQuad}};

const Keyword kSphereKeywords[] = {
    {"POS", eCollPosition}, {"RADIUS", eCollRadius},           {"PROPERTIES", eCollProperties},
    {"CSPHERE", eCollSphere}, {"CAABBOX", eCollAABBox},        {"CORIENTEDBBOX", eCollOrientedBBox},
    {"CTRI", eCollTri},
};

const Keyword kBoxKeywords[] = {
    {"MIN", eCollMin},        {"MAX", eCollMax},          {"PROPERTIES", eCollProperties},
    {"CSPHERE", eCollSphere}, {"CAABBOX", eCollAABBox},   {"CORIENTEDBBOX", eCollOrientedBBox},
    {"CTRI", eCollTri},
};

// The words from ROOT to RDB name a node's place and share one identifier, so a caller learns that
// a node type was read but not which one.
const Keyword kNodeKeywords[] = {
    {"MIN", eCollMin},         {"MAX", eCollMax},        {"CENTER", eCollPosition}, {"OCTNODE", eCollOctNode},
    {"CPLANARINDEX", eCollPlanarIndex}, {"ROOT", eCollOctNodeType}, {"LUF", eCollOctNodeType},
    {"RUF", eCollOctNodeType}, {"LDF", eCollOctNodeType}, {"RDF", eCollOctNodeType}, {"LUB", eCollOctNodeType},
    {"RUB", eCollOctNodeType}, {"LDB", eCollOctNodeType}, {"RDB", eCollOctNodeType},
};

const Keyword kOrientedKeywords[] = {
    {"TRANSFORM", eCollMatrix}, {"PROPERTIES", eCollProperties}, {"CSPHERE", eCollSphere},
    {"CAABBOX", eCollAABBox},   {"CORIENTEDBBOX", eCollOrientedBBox}, {"CTRI", eCollTri},
};

// Searches in table order and compares whole words, so "OCTNODE" does not match "OCTNODECOUNT".
// The table's length comes from its type, so a new row needs no count changed. The caller chooses
// the answer for an unknown word, because the top level and the sections differ there.
template <std::size_t N>
eCollisionIdType lookUp(const Keyword (&table)[N], const char* text, eCollisionIdType otherwise) {
  for (const Keyword& k : table) {
    if (zstrcmp(k.text, text) == 0) return k.id;
  }
  return otherwise;
}

// A context inside a section, text form: "}" ends it.
template <std::size_t N>
eCollisionIdType readText(StreamReader& reader, const Keyword (&table)[N]) {
  char* text = nullptr;
  // A read that succeeds but gives no text counts as failed, so the next line can look at the
  // first character.
  if (!reader.getIdentifier(text) || !text) return eCollBogus;
  if (text[0] == '}') return eCollEndSection;
  return lookUp(table, text, eCollBogus);
}

// A context inside a section, binary form: the section's end first.
eCollisionIdType readTag(StreamReader& reader, eCollisionIdType (*table)(int, eCollisionIdType)) {
  // The end must be tested before a tag is read: at the section's end the next integer already
  // belongs to whatever follows, and reading it would consume it.
  if (reader.getEndSection()) return eCollEndSection;
  int tag;
  if (!reader.getInt(tag)) return eCollBogus;
  return table(tag, eCollBogus);
}

}  // namespace

CollisionIdReader::~CollisionIdReader() {}

// ---- text ------------------------------------------------------------------------------------

eCollisionIdType CollisionAsciiIdReader::readCollisionIdentifier(StreamReader& reader) {
  char* text = nullptr;
  // Running out of data is the normal end here, not an error, so it gets the same answer as a word
  // outside the table.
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
  // As in the text form, a failed read is the ordinary end of the data.
  if (!reader.getInt(tag)) return eCollFileEnd;
  return topTag(tag, eCollFileEnd);
}

eCollisionIdType CollisionBinaryIdReader::readCollisionVertexListIdentifier(StreamReader& reader) {
  return readTag(reader, &vertexListTag);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) {
  return readTag(reader, &planarListTag);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionSphereIdentifier(StreamReader& reader) {
  return readTag(reader, &sphereTag);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionAABBoxIdentifier(StreamReader& reader) {
  return readTag(reader, &boxTag);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionOctNodeIdentifier(StreamReader& reader) {
  return readTag(reader, &octNodeTag);
}
eCollisionIdType CollisionBinaryIdReader::readCollisionOrientedBBoxIdentifier(StreamReader& reader) {
  return readTag(reader, &orientedBoxTag);
}
