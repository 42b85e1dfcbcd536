/*
 * Delivers a request directly to its scene object, or drops it without one.
 */
#include "scenes/SceneRequest.h"

#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"

void AskScene(const TSceneRequest& request) {
  if (TLcfScene* scene = SceneObject(request.Scene())) scene->Receive(request);
}
