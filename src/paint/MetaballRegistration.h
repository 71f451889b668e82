#pragma once
// Content types of the metaball blobs: the hand-over, the demo emitter, the pipeline configuration and
// the two features as data assets.
namespace daub {

class ComponentRegistry;

void RegisterMetaballComponents(ComponentRegistry& registry);

}  // namespace daub
