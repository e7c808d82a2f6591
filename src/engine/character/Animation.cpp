/*
 * Keeps each animation's name in lower case, whatever case it arrives in.
 */
#include "Animation.h"

Animation::~Animation() {}

bool Animation::setName(const ZString& name) {
  m_resourceName = name;
  m_resourceName.makeLowercase();
  return true;
}
