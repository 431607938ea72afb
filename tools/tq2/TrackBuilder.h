// Cutscene sync tracks (.tq2) for tests and the demo data: calls that mirror
// the track's sections, written as ini text in our dialect or compiled into
// the .bni image the player reads. The camera's ".cad" index (section
// "Camera", one line per tool camera with its "Range") comes from the same
// builder.
//
// Text() and Image() refuse what the player cannot take: a bar shorter than
// one frame, dialogue lines out of start order, names holding a '"'. The
// builder writes the header line of "ACTOR_DATA" and "BarName" as the first
// key of every bar, as the authoring tool does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TrackBuilder {
public:
    int version = 1;

    void Envelope(float minimum, float maximum, const std::vector<std::pair<float, float>>& points);
    void DynamicLine(const std::string& name, int start, int length);
    // An actor line of "ACTOR_DATA"; keys are written as given ("PropID = 5").
    void Actor(const std::string& name, const std::string& file, const std::vector<std::string>& keys = {});
    // A path of the actor's "Paths" block: one "pos" per node, one "rot"
    // (pitch, yaw, roll in radians) per rotation.
    void Path(const std::string& actor, const std::string& name, const std::vector<std::array<float, 3>>& nodes,
              const std::vector<std::array<float, 3>>& rotations = {}, bool lve = false, bool aim = false);
    // A bar of the actor's block of a kind ("Pos", "Body", "Voice", "Lips",
    // "Head", "Look"): name is the field (path, subtitle, "Actor:Node"),
    // word0 the anim or sound name.
    void Bar(const std::string& actor, const std::string& kind, const std::string& name, const std::string& word0,
             int start, int length, int env = 0, bool breaker = false);
    // The amplitudes of the actor's next voice bar, in voice bar order.
    void Awfs(const std::string& actor, const std::vector<int>& amplitudes);
    void Hidden(const std::string& actor, const std::vector<std::string>& names);
    // Text written as it is at the end of the actor's "ACTORS" line.
    void ActorsRaw(const std::string& actor, const std::string& text);
    // Field of view in degrees; eyes are x, y, z, roll; targets x, y, z.
    void CameraPath(const std::string& name, float fromFov, float toFov, float nearPlane, float farPlane,
                    const std::vector<std::array<float, 4>>& eyes, const std::vector<std::array<float, 3>>& targets);
    // name: a path, or "MAX:" and a tool camera.
    void CameraBar(const std::string& name, int start, int length, int env = 0, int freq = 0);
    // A "CAMERA" line without keys (the cutscene system's async mode).
    void EmptyCameraLine();
    // keys are written after "type", one a line ("Sound = door").
    void EventDef(const std::string& name, const std::string& type, const std::vector<std::string>& keys = {});
    void EventBar(int section, const std::string& name, int start, int length, int env = 0, bool breaker = false);
    void ToolCamera(const std::string& name, int first, int last);

    bool Text(std::string* out, std::string* error) const;
    bool Image(std::vector<uint8_t>* out, std::string* error) const;
    bool CadText(std::string* out, std::string* error) const;
    bool CadImage(std::vector<uint8_t>* out, std::string* error) const;

private:
    struct TimedBar {
        std::string name;
        int start, length, env, freq;
        bool breaker;
        int section;
    };
    struct CameraPathSpec {
        std::string name;
        float fromFov, toFov, nearPlane, farPlane;
        std::vector<std::array<float, 4>> eyes;
        std::vector<std::array<float, 3>> targets;
    };
    std::vector<std::string> envelopes;
    std::vector<TimedBar> dialogue;
    struct ActorLine {
        std::string line;  // "aN = "name" "file" {" and its keys
        std::string paths; // the "Paths" block's lines
    };
    struct ActorBars {
        std::string actor;
        std::vector<std::pair<std::string, std::string>> blocks; // kind, bar lines
        std::vector<std::string> awfs;
        std::string hidden;
        std::string raw;
    };
    ActorBars& BarsOf(const std::string& actor);
    std::vector<ActorLine> actors;
    std::vector<std::string> actorNames;
    std::vector<ActorBars> actorBars;
    std::vector<CameraPathSpec> paths;
    std::vector<TimedBar> cameraBars;
    std::vector<std::string> eventDefs;
    std::vector<TimedBar> eventBars;
    std::vector<std::pair<std::string, std::pair<int, int>>> toolCameras;
    std::vector<std::string> bad; // names that cannot be written
};
