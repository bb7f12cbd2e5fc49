#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/SimpleSpline.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace ZEPH
{
class Camera;
class CameraFocusActor;
class CameraMain;
class DataStream;
class QueryObject;
class SceneNode;

// Flies the main camera along a path of key points for a skill's camera event: an optional
// approach from where the camera is, the spline through the points with a stay and a time
// scale at each, an optional return flight, and a lock on the camera while it plays. In editor
// mode every point shows a marker and the path a line, and the editor reads and writes the
// points through the property interface. Main thread only.
class CameraAnimation
{
public:
    struct PointInfo
    {
        Vector3 position{0.0f, 0.0f, 0.0f};
        Quaternion orientation;
        Quaternion relativeOrientation;
        float length = 0.0f;
        float time = 0.0f;
        float stayTime = 0.0f;
        float timeScale = 1.0f;
        bool pause = false;
    };

    // A point's editor marker: its node under the scene root and its query object.
    struct Marker
    {
        SceneNode* node = nullptr;
        QueryObject* object = nullptr;
    };

    // The line along the path, editor mode only.
    struct PathVisual
    {
        String name;
        QueryObject* object = nullptr;
        SceneNode* node = nullptr;
        std::vector<Vector3> points;
    };

    // Property type codes of the editor.
    enum PropertyType : std::int32_t
    {
        PropertyBool = 0,
        PropertyNumber = 9,
        PropertyVector = 13,
        PropertyQuaternion = 18,
        PropertyText = 20,
    };

    explicit CameraAnimation(const String& name);
    virtual ~CameraAnimation();
    CameraAnimation(const CameraAnimation&) = delete;
    CameraAnimation& operator=(const CameraAnimation&) = delete;

    // The first top-level element of an XML file; null is logged and reads nothing.
    void importData(const tinyxml2::XMLElement* root);
    // The binary ("camAnim") form; false, with nothing added, when the stream is short.
    bool importBinary(DataStream& stream);

    void addPoint(const PointInfo& point);
    void createSpline();
    void createPathVisual();
    void rebuild();
    void setFocusActor(CameraFocusActor* actor);
    // Seconds: both fades, the first stay and every later segment with its stay.
    float getTotalTime() const;

    void play();
    void update(float elapsedMilliseconds);
    void stop();

    // The editor's property interface. Point keys address the point of the marker given.
    virtual void getPropertyList(StringVector& keys) const;
    virtual bool getPropertyType(const String& key, std::int32_t& type) const;
    virtual bool getPropertyValue(const String& key, String& value, const QueryObject* marker) const;
    virtual bool setPropertyValue(const String& key, const String& value, const QueryObject* marker);

    // Degrees pitch, yaw, roll of an orientation, and back.
    static Vector3 toAngles(const Quaternion& orientation);
    static Quaternion fromAngles(const Vector3& degrees);
    // Clamped t; b negated onto a's side.
    static Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t);

    bool isStopped() const { return m_nStopped != 0; }
    bool isReturning() const { return m_bReturning; }
    const std::vector<PointInfo>& getPoints() const { return m_points; }
    const std::vector<Marker>& getMarkers() const { return m_markers; }
    const PathVisual* getPathVisual() const { return m_pPathVisual.get(); }
    const SimpleSpline* getSpline() const { return m_pSpline.get(); }
    std::int32_t getSegmentIndex() const { return m_nSegmentIndex; }
    float getSegmentElapsed() const { return m_fSegmentElapsed; }
    const Vector3& getLastPosition() const { return m_lastPosition; }
    const Vector3& getLastRotation() const { return m_lastRotation; }
    const String& getName() const { return m_strName; }

    // Set by the creator from the skill event.
    bool lockCamera = true;
    // Its owner plays it again each time it finishes.
    bool loop = false;
    bool secondEventFlag = false;
    String ownerName;
    bool focus = false;
    bool resetFirst = false;
    bool isStay = false;
    std::int32_t isDark = 1;
    float darkTime = 0.5f;
    float darkness = 0.6f;
    float lightTime = 0.5f;
    float lightness = 0.6f;
    float playFadeTime = 0.0f;
    float stopFadeTime = 0.0f;

private:
    // The camera of construction while it lives.
    CameraMain* liveCamera() const;
    // Lands the camera on a world point through the animation's offset record.
    static void moveCameraTo(CameraMain& camera, const Vector3& point);
    void pathStep(CameraMain& camera, float dt);
    void startReturn(CameraMain& camera);
    void applyTimeScale(float pointScale) const;
    void setActorPause(bool paused) const;
    void showMarkers(bool visible);
    void createMarker(const PointInfo& point);
    void destroyMarker(Marker& marker);
    void rebuildPathLine();
    void destroyPathLine();
    // The point index of a marker; -1 when it is none of this animation's.
    std::int32_t pointOfMarker(const QueryObject* marker) const;

    bool m_bReturning = false;
    std::int32_t m_nStarted = 0;
    std::int32_t m_nStopped = 1;
    std::int32_t m_nSegmentIndex = 0;
    float m_fSegmentElapsed = 0.0f;
    float m_fStayElapsed = 0.0f;
    float m_fStayTime = 0.0f;
    float m_fTotalElapsed = 0.0f;
    float m_fTotalDuration = 0.0f;
    float m_fMoveSpeed = 0.0f;
    float m_fSavedTimeScale = 1.0f;
    CameraFocusActor* m_pFocusActor = nullptr;
    std::unique_ptr<PathVisual> m_pPathVisual;
    std::unique_ptr<SimpleSpline> m_pSpline;
    CameraMain* m_pCamera = nullptr;
    std::weak_ptr<const Camera> m_cameraLifetime;
    Vector3 m_moveDirection{0.0f, 0.0f, 0.0f};
    Vector3 m_startPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_startDirection{0.0f, 0.0f, -1.0f};
    Vector3 m_startUp{0.0f, 1.0f, 0.0f};
    Vector3 m_endPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_endOrientation;
    Quaternion m_startOrientation;
    Quaternion m_focusOrientation;
    String m_strName;
    std::vector<PointInfo> m_points;
    std::vector<Marker> m_markers;
    Vector3 m_lastPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_lastRotation{0.0f, 0.0f, 0.0f};
};
}
