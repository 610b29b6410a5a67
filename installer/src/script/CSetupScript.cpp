/*
 * Owns the profile a script is read into; without one, Parse only resets errors.
 */
#include "installer/CSetupScript.h"

#include <new>

CSetupScript::CSetupScript(LPCSTR scriptPath) : m_profile(new (std::nothrow) CInstallProfile(scriptPath)) {}

void CSetupScript::Parse() {
    m_reader.ResetErrors();
    if (m_profile) m_reader.ReadScript(*m_profile);
}
