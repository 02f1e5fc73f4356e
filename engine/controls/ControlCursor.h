// The pointer shape that controls show while the mouse is over them: the
// hand or the arrow is asked of the object named "object_cursor" when the
// scene has one (it draws the cursor itself), else set as the system cursor.
#pragma once

class CSceneObject;
struct INPUT_STATE;

void ShowControlHandCursor(CSceneObject* pObject);
void ShowControlArrowCursor(CSceneObject* pObject);
// Whether the pointer of the input state (view-relative) hits the object,
// which hit-tests in scene coordinates.
bool ControlHitsPointer(CSceneObject* pObject, const INPUT_STATE& state);
