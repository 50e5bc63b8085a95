/*
 * Gives a read-only view of one DisplayModeRecord whose getters return its size, position,
 * frequency, bits per pixel and logical pixels unchanged.
 */
#include "peru/win32/CDisplaySetting.h"

namespace peru::win32 {

CDisplaySetting::CDisplaySetting(const DisplayModeRecord &mode) : m_mode(mode) {}

IDisplaySetting::Size CDisplaySetting::getResolution() { return Size{m_mode.width, m_mode.height}; }

IDisplaySetting::Position CDisplaySetting::getPosition() { return Position{m_mode.x, m_mode.y}; }

int32_t CDisplaySetting::getFrequency() { return m_mode.frequency; }

int32_t CDisplaySetting::getBitsPerPixel() { return m_mode.bitsPerPixel; }

int32_t CDisplaySetting::getLogicalPixels() { return m_mode.logicalPixels; }

} // namespace peru::win32
