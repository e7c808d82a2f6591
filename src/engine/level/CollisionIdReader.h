// The identifier readers of the collision files: each turns the next
// keyword (text form) or 32-bit tag (binary form) of one context into an
// eCollisionIdType. Together with a stream reader of the same form they
// give the collision loader one grammar over both forms.
//
// In every context but the top level, the end of the context's section
// answers eCollEndSection (text: the token "}"; binary: the stream reader
// stands exactly at the section's end) and a failed read or an identifier
// the context does not list answers eCollBogus. At the top level, anything
// that cannot be read or is not listed answers eCollFileEnd: a text block
// embedded in a level file ends at its closing "}", which is consumed.
#pragma once

class StreamReader;

// The oldest build's tagged form has no trigger sphere and no properties
// entry, so there the identifiers above eCollOrientedBBox are one lower; the
// text form of the level files' inline blocks still knows TSPHERE and
// PROPERTIES, and in that build their two identifiers follow the others.
enum eCollisionIdType {
  eCollBogus = 0,
  eCollFileEnd = 1,
  eCollVertexList = 2,
  eCollPlanarPrimitiveList = 3,
  eCollVertex = 4,
  eCollTri = 5,
  eCollQuad = 6,
  eCollPlanarIndex = 7,
  eCollOctNodeCount = 8,
  eCollCTriCount = 9,
  eCollCQuadCount = 10,
  eCollLeafNodeCount = 11,
  eCollSphere = 12,
  eCollOctNode = 13,
  eCollOctNodeType = 14,
  eCollAABBox = 15,
  eCollOrientedBBox = 16,
#if !defined(QUIMBLES_VARIANT_EARLY)
  eCollTSphere,
#endif
  eCollPosition,
  eCollMin,
  eCollMax,
  eCollRadius,
  eCollMatrix,
#if !defined(QUIMBLES_VARIANT_EARLY)
  eCollProperties,
#endif
  eCollEndSection,
#if defined(QUIMBLES_VARIANT_EARLY)
  eCollTSphere,     // text form only
  eCollProperties,  // text form only
#endif
};
#if defined(QUIMBLES_VARIANT_EARLY)
static_assert(eCollEndSection == 22, "the oldest build's identifier numbers");
#else
static_assert(eCollTSphere == 17 && eCollEndSection == 24, "the identifier numbers");
#endif

class CollisionIdReader {
 public:
  // Virtual so that a reader is deleted as what it is.
  virtual ~CollisionIdReader();
  virtual eCollisionIdType readCollisionVertexListIdentifier(StreamReader& reader) = 0;
  virtual eCollisionIdType readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) = 0;
  // The top level of a file.
  virtual eCollisionIdType readCollisionIdentifier(StreamReader& reader) = 0;
  virtual eCollisionIdType readCollisionSphereIdentifier(StreamReader& reader) = 0;
  virtual eCollisionIdType readCollisionAABBoxIdentifier(StreamReader& reader) = 0;
  // Inside an octree node, and the node type after "OCTNODE".
  virtual eCollisionIdType readCollisionOctNodeIdentifier(StreamReader& reader) = 0;
  virtual eCollisionIdType readCollisionOrientedBBoxIdentifier(StreamReader& reader) = 0;
};

class CollisionAsciiIdReader : public CollisionIdReader {
 public:
  eCollisionIdType readCollisionVertexListIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionSphereIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionAABBoxIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionOctNodeIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionOrientedBBoxIdentifier(StreamReader& reader) override;
};

class CollisionBinaryIdReader final : public CollisionIdReader {
 public:
  eCollisionIdType readCollisionVertexListIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionPlanarPrimitiveListIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionSphereIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionAABBoxIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionOctNodeIdentifier(StreamReader& reader) override;
  eCollisionIdType readCollisionOrientedBBoxIdentifier(StreamReader& reader) override;

  // The tags of each context: the identifier of a tag read there, `otherwise`
  // for a tag the context does not list (the oldest build's tagged form has
  // no trigger sphere, 11, and no properties, 601). Inline, so that a reader that knows
  // its stream is binary (the collision loader) reads a tag without a call.
  static eCollisionIdType topTag(int tag, eCollisionIdType otherwise) {
    switch (tag) {
      case 1: return eCollVertexList;
      case 9: return eCollPlanarPrimitiveList;
      case 3: return eCollOctNode;
      case 8: return eCollSphere;
      case 6: return eCollAABBox;
      case 7: return eCollOrientedBBox;
#if !defined(QUIMBLES_VARIANT_EARLY)
      case 11: return eCollTSphere;
#endif
      case 200: return eCollOctNodeCount;
      case 201: return eCollCTriCount;
      case 202: return eCollCQuadCount;
      case 203: return eCollLeafNodeCount;
      default: return otherwise;
    }
  }
  static eCollisionIdType vertexListTag(int tag, eCollisionIdType otherwise) {
    return tag == 2 ? eCollVertex : otherwise;
  }
  static eCollisionIdType planarListTag(int tag, eCollisionIdType otherwise) {
    return tag == 5 ? eCollTri : tag == 4 ? eCollQuad : otherwise;
  }
  static eCollisionIdType sphereTag(int tag, eCollisionIdType otherwise) {
    switch (tag) {
      case 103: return eCollPosition;
      case 801: return eCollRadius;
      default: return volumeChildTag(tag, otherwise);
    }
  }
  static eCollisionIdType boxTag(int tag, eCollisionIdType otherwise) {
    switch (tag) {
      case 101: return eCollMin;
      case 102: return eCollMax;
      default: return volumeChildTag(tag, otherwise);
    }
  }
  static eCollisionIdType orientedBoxTag(int tag, eCollisionIdType otherwise) {
    return tag == 701 ? eCollMatrix : volumeChildTag(tag, otherwise);
  }
  static eCollisionIdType octNodeTag(int tag, eCollisionIdType otherwise) {
    switch (tag) {
      case 10: return eCollPlanarIndex;
      case 101: return eCollMin;
      case 102: return eCollMax;
      case 311: return eCollPosition;
      case 3: return eCollOctNode;
      default: return tag >= 301 && tag <= 309 ? eCollOctNodeType : otherwise;
    }
  }

 private:
  // What every volume takes besides its own values.
  static eCollisionIdType volumeChildTag(int tag, eCollisionIdType otherwise) {
    switch (tag) {
#if !defined(QUIMBLES_VARIANT_EARLY)
      case 601: return eCollProperties;
#endif
      case 8: return eCollSphere;
      case 6: return eCollAABBox;
      case 7: return eCollOrientedBBox;
      case 5: return eCollTri;
      default: return otherwise;
    }
  }
};
