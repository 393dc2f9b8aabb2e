/*
 * Gives the static members of ScriptedAnswers their storage and starting values.
 */
#include "viewer_fixture.h"

int ScriptedAnswers::answer = 8;
int ScriptedAnswers::asked = 0;
std::wstring ScriptedAnswers::lastText;
