#include "FEBackground.h"

FEBackground::FEBackground() : m_Activity(0.0f) {}

FEBackground::~FEBackground() {}

void FEBackground::Render() {}

int FEBackground::Step(int&) { return 0; }

void FEBackground::Show(bool on) { m_Activity = on ? 100.0f : 0.0f; }

bool FEBackground::onScreen() { return m_Activity > 0.0f; }
