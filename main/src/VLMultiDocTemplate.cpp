/*
 * Upgrades a yesAttemptForeign answer of the base template to yesAttemptNative and passes other
 * answers on unchanged.
 */
#include "main/VLMultiDocTemplate.h"

CDocTemplate::Confidence VLMultiDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
    const Confidence answer = CMultiDocTemplate::MatchDocType(lpszPathName, rpDocMatch);
    return answer == yesAttemptForeign ? yesAttemptNative : answer;
}
