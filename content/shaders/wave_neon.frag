// A glowing wave: two crests chasing each other, each with a bright line of light (parameters as in wave.vert).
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
  float amp = _WaveAmplitude > 0.0 ? _WaveAmplitude : 0.18;
  float freq = _WaveFrequency > 0.0 ? _WaveFrequency : 2.0;
  float speed = _WaveSpeed > 0.0 ? _WaveSpeed : 1.8;
  float x = clamp(v_local.x, 0.0, 1.0);
  float y = v_local.y;
  float phase = 6.2831853 * (freq * x - speed * _Time);
  float crest = 0.5 + amp * sin(phase);
  float crest2 = 0.42 + amp * 0.6 * sin(phase * 0.7 + 2.0 + _Time);
  float top = max(crest, crest2);
  float body = 1.0 - smoothstep(top - 0.03, top + 0.03, y);
  if (body <= 0.0) discard;
  vec3 rgb = v_color.rgb;
  float l1 = 1.0 - smoothstep(0.0, 0.09, abs(crest - y));
  float l2 = 1.0 - smoothstep(0.0, 0.07, abs(crest2 - y));
  rgb = mix(rgb, min(vec3(1.0), v_color.rgb * 1.5 + 0.5), max(l1, l2 * 0.7));
  gl_FragColor = vec4(rgb, v_color.a * body * texture2D(_MainTex, v_uv).a);
}
