// The surface wave; parameters are described in wave.vert.
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Time;
uniform float _WaveAmplitude;
uniform float _WaveFrequency;
uniform float _WaveSpeed;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;

void main() {
  float amp = _WaveAmplitude > 0.0 ? _WaveAmplitude : 0.16;
  float freq = _WaveFrequency > 0.0 ? _WaveFrequency : 1.5;
  float speed = _WaveSpeed > 0.0 ? _WaveSpeed : 1.4;
  float x = clamp(v_local.x, 0.0, 1.0);
  float y = v_local.y;
  float phase = 6.2831853 * (freq * x - speed * _Time);
  float crest = 0.5 + amp * (0.7 * sin(phase) + 0.3 * sin(2.3 * phase + 1.7));
  float body = 1.0 - smoothstep(crest - 0.03, crest + 0.03, y);
  if (body <= 0.0) discard;
  // The same glass shading as the liquid, and a bright line along the crest.
  vec3 rgb = v_color.rgb * mix(0.7, 1.0, sqrt(sin(3.14159265 * x)));
  float t = (x - 0.27) / 0.08;
  rgb += (1.0 - rgb) * 0.26 * exp(-t * t);
  float line = 1.0 - smoothstep(0.0, 0.12, crest - y);
  rgb = mix(rgb, min(vec3(1.0), v_color.rgb * 1.2 + 0.32), line * 0.65);
  gl_FragColor = vec4(rgb, v_color.a * body * texture2D(_MainTex, v_uv).a);
}
