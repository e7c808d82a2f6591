/*
 * Holds an owned copy of a text and routes Render through the virtual PrintItem, which derived
 * texts override.
 */
#include "FEText.h"

#include <cstring>

#include "SRBMemory.h"

FEText::FEText() : m_fadeValue(0.0f), m_fadeDir(0), m_Description(nullptr) {}

FEText::~FEText() {
  delete[] m_Description;
  m_Description = nullptr;
}

void FEText::Render() { PrintItem(m_Description, nullptr); }

void FEText::PrintItem(char*, char*) {}

void FEText::setDescription(const char* text) {
  // The copy is made before the old text is freed, so passing in the current description works.
  char* copy = nullptr;
  if (text) {
    const size_t length = std::strlen(text);
    copy = SRB_NEW char[length + 4];
    std::memcpy(copy, text, length + 1);
  }
  delete[] m_Description;
  m_Description = copy;
}

char* FEText::getDescription() { return m_Description; }
