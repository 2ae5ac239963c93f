// The prop, crowd and follow tasks: PlayPrefabAnimationTask (a keyframe clip on a level node),
// ScarePigeonTask, VehicleSpawnerStopVehicles, VehicleSpawnerContinueVehicles,
// CrowdPlayAnimationTask, CrowdWalkToTask, StartFollowTask and StopFollowTask.
#pragma once

namespace lo {

void installPropTasks();

}  // namespace lo
